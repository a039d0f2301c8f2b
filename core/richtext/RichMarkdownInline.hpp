// Inline Markdown: bold, italic, strike, code spans, web links and
// backslash escapes, read into "text" nodes carrying marks.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "model/TipTapNode.hpp"
#include "richtext/MarkdownInlineText.hpp"

namespace vevu::RichMarkdown {

// Spans nested deeper than this are read as literal text. Real notes nest a
// handful of levels; without a bound a crafted line of a few kilobytes would
// nest thousands deep, exhausting the stack and producing output that grows
// with the square of its length.
inline constexpr std::size_t kMaxInlineNesting = 32;

// The "text" nodes of a run of inline Markdown, in order. Marks found deeper
// come first in a node's marks ("**[a](https://x)**" gives a node marked
// link, then bold). Nodes with empty text are left out; neighbouring nodes
// are not merged.
[[nodiscard]] std::vector<TipTapNode> inlineNodes(std::string_view text);
[[nodiscard]] std::vector<TipTapNode> inlineNodes(std::u16string_view text);
// The same over the scalars [begin, end) of a prepared text.
[[nodiscard]] std::vector<TipTapNode> inlineNodes(const InlineText& text, std::size_t begin, std::size_t end);

// The closing "*" of an italic span whose text starts at `from` (just after
// the opening "*"): the first "*" at or after `from` that is not preceded by
// U+0020 and not followed by another "*".
[[nodiscard]] std::optional<std::size_t> italicEnd(std::u32string_view scalars, std::size_t from);

// The closing "~~" of the strike opener at `opener`, looking no further than
// `end`. Links and code spans are skipped whole and a backslash skips the
// scalar after it, so "~~" inside them never closes. No closer when the
// opener is not "~~" followed by a scalar other than a space or a tab.
// A strike marker opens or closes only next to a scalar other than these.
[[nodiscard]] constexpr bool isSpaceOrTab(char32_t c) { return c == U' ' || c == U'\t'; }

[[nodiscard]] std::optional<std::size_t> strikeEnd(const InlineText& text, std::size_t opener, std::size_t end);
[[nodiscard]] std::optional<std::size_t> strikeEnd(std::u32string_view scalars, std::size_t opener);

}  // namespace vevu::RichMarkdown
