// Internal to the capture parsers: whether a regular-expression match lies on
// whole user-perceived characters. A match that would cut a character in two
// (ending between a letter and its combining accent, say) is not taken, so a
// rewrite can never detach an accent from its letter.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text/Regex.hpp"

namespace vevu::parsing::detail {

// Answers boundary questions about one text. Most texts are ASCII around the
// positions asked about, where every position is a boundary; the grapheme
// boundaries are computed once, on the first question that needs them.
class CharacterBoundaries {
public:
    explicit CharacterBoundaries(std::u16string_view text) : text_(text) {}

    // True when a character starts or ends at the offset. The position between
    // a carriage return and its line feed also counts: a marker that starts a
    // Windows-style line must be read like one after a bare line feed, and
    // cutting there splits no visible character.
    [[nodiscard]] bool isBoundary(std::size_t index);

    // Both ends of the range are boundaries.
    [[nodiscard]] bool contains(const text::Utf16Range& range) {
        return isBoundary(range.location) && isBoundary(range.end());
    }

private:
    std::u16string_view text_;
    std::optional<std::vector<std::size_t>> boundaries_;
};

// The leftmost match of the pattern in the text, or nothing when there is no
// match or the leftmost one does not lie on whole characters.
[[nodiscard]] std::optional<text::RegexMatch> firstCharacterMatch(const text::Regex& pattern, std::u16string_view text);

}  // namespace vevu::parsing::detail
