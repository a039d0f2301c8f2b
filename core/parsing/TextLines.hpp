// Internal to the capture parsers: lines of a text and the fence rule.
//
// A line break here is U+000A alone. A carriage return before it stays at the
// end of its line, where the triggers' white space and the final trims absorb
// it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vevu::parsing::detail {

// n line feeds give n + 1 lines; the views point into `text`.
[[nodiscard]] std::vector<std::u16string_view> splitLines(std::u16string_view text);

[[nodiscard]] std::u16string joinLines(const std::vector<std::u16string_view>& lines);
[[nodiscard]] std::u16string joinLines(const std::vector<std::u16string>& lines);

// A line that, with spaces and tabs trimmed from both ends, begins with three
// backticks: it opens or closes a fenced block.
[[nodiscard]] bool isFenceLine(std::u16string_view line);

// For each line: true when it is neither a fence line nor inside a fence.
[[nodiscard]] std::vector<bool> linesOutsideFences(const std::vector<std::u16string_view>& lines);

}  // namespace vevu::parsing::detail
