// Internal to the capture parser: code is never read for syntax. A text is cut
// into the pieces outside code and the code spans and fenced blocks between
// them, and markers are rewritten only in the outside pieces.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Regex.hpp"

namespace vevu::parsing::detail {

// outside[0], code[0], outside[1], code[1], ..., outside[n]: there is always
// one more outside piece than code pieces, and outside pieces may be empty.
// The views point into the text that was split.
struct CodeSegments {
    std::vector<std::u16string_view> outside;
    std::vector<std::u16string_view> code;
};

// Splits at every match of the code pattern (a fenced block, unclosed ones
// running to the end, or an inline code span). A match that would cut a
// character stays part of the next outside piece.
[[nodiscard]] CodeSegments codeSegments(std::u16string_view text);

// Joins the pieces back in their alternating order.
[[nodiscard]] std::u16string joinSegments(const std::vector<std::u16string>& outside,
                                          const std::vector<std::u16string_view>& code);

// groups[0] is the whole match; a group that took no part is empty.
using MatchReplacement = std::function<std::u16string(const std::vector<std::u16string>& groups)>;

// Rewrites every match of the pattern in the piece through `replace`. Matches
// are all found in the unchanged piece, so a replacement never makes a new
// match; a match that would cut a character is left as it stands and
// `replace` is not called for it.
[[nodiscard]] std::u16string replaceMatches(std::u16string_view piece, const text::Regex& pattern,
                                            const MatchReplacement& replace);

}  // namespace vevu::parsing::detail
