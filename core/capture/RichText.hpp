// A thought's title.
#pragma once

#include <string>
#include <string_view>

#include "model/PlainToDoc.hpp"  // RichText::plainToDoc, for callers of this header

namespace vevu::RichText {

// What a thought's title reads when its text has no line to show.
inline constexpr std::string_view untitled = "Untitled thought";

// The first line with text, trimmed; over 80 characters it is cut to 77 and
// ends in "…". Never empty. CR LF does not end a line here.
std::string title(std::string_view from);

}  // namespace vevu::RichText
