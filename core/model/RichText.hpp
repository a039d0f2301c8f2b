// Plain text as a thought: its title, and the rich-text document of a note
// body. Both stand on the document tree alone, so that sealing (which opens
// a body that does not decode as the empty document) can use them too.
#pragma once

#include <string>
#include <string_view>

#include "model/TipTapDoc.hpp"

namespace vevu::RichText {

// What a thought's title reads when its text has no line to show.
inline constexpr std::string_view untitled = "Untitled thought";

// The first line with text, trimmed; over 80 characters it is cut to 77 and
// ends in "…". Never empty. CR LF does not end a line here.
[[nodiscard]] std::string title(std::string_view from);

// One paragraph per line (CR LF counts as one line feed): a line with text
// holds one text node with the line as it stands, an empty line holds no
// content at all, so the empty text gives one empty paragraph.
[[nodiscard]] TipTapDoc plainToDoc(std::string_view text);

}  // namespace vevu::RichText
