#pragma once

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

}  // namespace vevu
