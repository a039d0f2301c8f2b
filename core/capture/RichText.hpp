// A thought's title, and plain text as the rich-text document of a note body.
#pragma once

#include <string>
#include <string_view>

#include "model/TipTapDoc.hpp"

namespace vevu::RichText {

// What a thought's title reads when its text has no line to show.
inline constexpr std::string_view untitled = "Untitled thought";

// The first line with text, trimmed; over 80 characters it is cut to 77 and
// ends in "…". Never empty. CR LF does not end a line here.
std::string title(std::string_view from);

// One paragraph per line (CR LF counts as one line feed): a line with text
// holds one text node with the line as it stands, an empty line holds no
// content at all.
TipTapDoc plainToDoc(std::string_view text);

}  // namespace vevu::RichText
