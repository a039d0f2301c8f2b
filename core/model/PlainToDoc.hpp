// Plain text as the rich-text document of a note body.
#pragma once

#include <string_view>

#include "model/TipTapDoc.hpp"

namespace vevu::RichText {

// One paragraph per line (CR LF counts as one line feed): a line with text
// holds one text node with the line as it stands, an empty line holds no
// content at all, so the empty text gives one empty paragraph.
TipTapDoc plainToDoc(std::string_view text);

}  // namespace vevu::RichText
