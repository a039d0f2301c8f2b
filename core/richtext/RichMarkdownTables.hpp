// Pipe tables: a header line, a separator line of dashes that may set each
// column's alignment with colons, and body rows up to the first blank line or
// line without a "|".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TipTapNode.hpp"
#include "richtext/MarkdownLines.hpp"

namespace vevu::RichMarkdown {

struct TableBlock {
    TipTapNode table;
    std::size_t next = 0;  // the first line after the table
};

// The table whose header is line `at`, or nothing when lines `at` and
// `at`+1 are not a header and a matching separator. Every row gets exactly
// as many cells as the header: short rows are filled with empty cells, long
// ones cut.
[[nodiscard]] std::optional<TableBlock> tableBlock(const MarkdownLines& lines, std::size_t at);

// Whether tableBlock would find a table at `at`, without building it.
[[nodiscard]] bool startsTable(const MarkdownLines& lines, std::size_t at);

// The cell texts of one table line, each trimmed of spaces. One outer "|" is
// dropped at each end (not an escaped one at the end); "\|" stays in its cell
// with the backslash.
[[nodiscard]] std::vector<std::u16string> tableCells(std::u16string_view line);
// The same cells as views into `line`.
[[nodiscard]] std::vector<std::u16string_view> tableCellViews(std::u16string_view line);

}  // namespace vevu::RichMarkdown
