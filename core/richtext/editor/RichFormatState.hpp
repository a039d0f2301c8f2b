#pragma once

#include <optional>
#include <set>
#include <string>

#include "richtext/RichBlock.hpp"
#include "richtext/RichMark.hpp"

namespace vevu {

// What formatting is active at the editor's selection: the format bar lights
// its buttons from it and the link prompt starts from `link`. The view keeps
// the last state and compares it with the next one.
struct RichFormatState {
    std::set<RichMark> marks;
    // The block of the paragraph that holds the selection's start.
    RichBlock block;
    // The link target at the selection.
    std::optional<std::string> link;

    // Blocks compare by kind, heading level and list levels (start included).
    friend bool operator==(const RichFormatState&, const RichFormatState&) = default;
};

}  // namespace vevu
