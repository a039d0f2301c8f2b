// A stretch of a label's text drawn in another colour or weight (the matched
// part of a search result, a person's name in a sentence).
#pragma once

#include <QFont>

#include <optional>

#include "kit/ColorRole.hpp"

namespace vevu {

struct TextHighlight {
    int start = 0;   // UTF-16 offset into the text
    int length = 0;  // UTF-16 code units
    std::optional<ColorRole> color;
    std::optional<QFont::Weight> weight;
};

}  // namespace vevu
