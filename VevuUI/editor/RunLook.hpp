// How one run of editor text looks, computed from its model attributes alone.
// Qt-free: the mirror turns it into a character format (editor/RichFormats.hpp).
#pragma once

#include "kit/ColorRole.hpp"

namespace vevu {

struct RunLook {
    double size = 15;  // pixels, fractions kept
    bool semibold = false;
    bool italic = false;
    bool monospaced = false;
    ColorRole color = ColorRole::label;
    // The faint background behind code.
    bool codeBackground = false;
    bool underline = false;
    bool strike = false;

    friend bool operator==(const RunLook&, const RunLook&) = default;
};

}  // namespace vevu
