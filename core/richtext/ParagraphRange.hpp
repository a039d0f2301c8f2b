#pragma once

#include <cstddef>
#include <string_view>

#include "richtext/TextRange.hpp"

namespace vevu {

// Line feed, carriage return and U+2029 end a paragraph; a carriage return
// followed by a line feed is one terminator. U+2028 is a line break inside a
// paragraph and ends nothing.
[[nodiscard]] constexpr bool isParagraphTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2029'; }

// The paragraphs that `range` touches, from just after the terminator before
// it to just after the terminator that ends the paragraph holding the last
// character of `range` (or holding `range`'s location when it is empty). The
// range is clamped first. At the end of a text that ends with a terminator
// the result is the empty range at the end.
[[nodiscard]] TextRange paragraphRange(std::u16string_view text, TextRange range);

// The same over any sequence of units with size() and operator[], for texts
// not kept as one string.
template <typename Units>
[[nodiscard]] TextRange paragraphRangeOf(const Units& text, TextRange range) {
    const auto isCarriageReturnLineFeed = [&text](std::size_t at) {
        return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
    };
    const TextRange r = range.clamped(text.size());
    std::size_t start = r.location;
    // The line feed of a CR LF pair belongs to the paragraph the pair ends.
    if (start > 0 && isCarriageReturnLineFeed(start - 1)) --start;
    while (start > 0 && !isParagraphTerminator(text[start - 1])) --start;
    // Just after the terminator at or after the last position, or the end.
    std::size_t end = r.empty() ? r.location : r.end() - 1;
    while (end < text.size() && !isParagraphTerminator(text[end])) ++end;
    if (end < text.size()) end += isCarriageReturnLineFeed(end) ? std::size_t{2} : std::size_t{1};
    return {start, end - start};
}

}  // namespace vevu
