// The line patterns of the Markdown dialect read by hand on the lines where
// that is exact: lines of printable ASCII and tabs. There "\s" is a space or
// a tab, "\S" any other character, "\d" an ASCII digit, and "." and "$" meet
// no line end, so each pattern reads the line in one pass without
// backtracking. Any other line goes to the regular expression.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vevu::RichMarkdown {

// Every unit is a printable ASCII character (U+0020-007E) or a tab.
[[nodiscard]] bool isPlainAsciiLine(std::u16string_view line) noexcept;

// The groups of the list-line pattern on a plain line; a group that took no
// part is empty.
struct ListLineGroups {
    std::u16string_view indent;
    std::u16string_view bullet;
    std::u16string_view digits;
    std::u16string_view text;
};
[[nodiscard]] std::optional<ListLineGroups> plainListLine(std::u16string_view line) noexcept;

// The groups of the heading pattern on a plain line.
struct HeadingGroups {
    std::u16string_view hashes;
    std::u16string_view text;
};
[[nodiscard]] std::optional<HeadingGroups> plainHeading(std::u16string_view line) noexcept;

// Whether the quote-line pattern matches a plain line, and what is left of
// the line once the first match of the quote marker is removed.
[[nodiscard]] bool plainQuoteLine(std::u16string_view line) noexcept;
[[nodiscard]] std::u16string_view plainQuoteText(std::u16string_view line) noexcept;

// Whether the table separator pattern matches a plain line.
[[nodiscard]] bool plainTableSeparator(std::u16string_view line) noexcept;

}  // namespace vevu::RichMarkdown
