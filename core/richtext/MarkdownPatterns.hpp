// The regular expressions of the Markdown dialect that note bodies are
// imported from, and the one way they are applied: compiled with no options
// when the program starts, and only the first match over the whole text under
// test is looked at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Regex.hpp"

namespace vevu::RichMarkdown::patterns {

// A line that starts a Markdown construct (after trimming spaces).
inline constexpr std::string_view lineStart = R"(^(#{1,6}\s+\S|[-*+]\s+\S|\d+\.\s+\S|>\s?\S|```))";
// Single-asterisk emphasis anywhere in a text.
inline constexpr std::string_view emphasisHint = R"(\*[^\s*]+\*)";
// The start of a web link anywhere in a text (matched by containsLinkHint).
inline constexpr std::string_view linkHint = R"(\[[^\]]+\]\(https?://)";
// A Markdown link of any scheme (replaced by replacingLinksByLabels).
inline constexpr std::string_view anyLink = R"(\[([^\]]+)\]\([^)]+\))";
inline constexpr std::string_view heading = R"(^(#{1,6})\s+(\S.*)$)";
inline constexpr std::string_view quoteLine = R"(^>\s?\S)";
inline constexpr std::string_view quoteMarker = R"(^>\s?)";
inline constexpr std::string_view listLine = R"(^([ \t]*)(?:([-*+])|(\d+)\.)\s+(\S.*)$)";
inline constexpr std::string_view tableSeparator = R"(^\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?$)";
inline constexpr std::string_view link = R"(^\[([^\]]+)\]\((https?://[^)\s]+)\))";

}  // namespace vevu::RichMarkdown::patterns

namespace vevu::RichMarkdown {

// The capture texts of the pattern's first match in `text`, group 1 onward,
// preceded by the whole match when `wholeMatchFirst` is set; a group that
// took no part gives "". Nothing when the pattern does not compile or does
// not match.
[[nodiscard]] std::optional<std::vector<std::u16string>> captures(const text::Regex& pattern, std::u16string_view text,
                                                                  bool wholeMatchFirst = false);

// Quick tests that spare a pattern run on lines it cannot match; each
// answers false only when the pattern would not match either.
[[nodiscard]] bool mayMatchListLine(std::u16string_view line);
[[nodiscard]] bool mayMatchLineStart(std::u16string_view trimmedLine);

}  // namespace vevu::RichMarkdown
