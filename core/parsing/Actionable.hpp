// Whether a captured thought reads like something to do, and its todo title.
//
// A line break here is a line feed standing alone: CR LF is one character and
// does not end the first line.
#pragma once

#include <string>
#include <string_view>

namespace vevu::Actionable {

// The first line of the trimmed text, white space runs collapsed to one
// space, trimmed again.
[[nodiscard]] std::string firstLine(std::string_view text);

// True when the first line (at most 160 characters, not quoted, not a
// question) starts with a verb of doing ("call", "buy", "follow up", ...) or
// holds a phrase like "need to" or "don't forget".
[[nodiscard]] bool looksActionable(std::string_view text);

// The first line without a leading "todo"/"to-do" prefix, cut to 140
// characters.
[[nodiscard]] std::string todoTitle(std::string_view from);

}  // namespace vevu::Actionable
