// The cells of a table as the editor shows them: text with the inline marks
// it models, read once from the table's JSON. Qt-free; the table attachment
// (editor/RichTableAttachment.hpp) measures and draws them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/TipTapNode.hpp"

namespace vevu {

// How a stretch of cell text looks. Unknown marks have no look.
struct CellLook {
    bool semibold = false;  // header cells and bold text
    bool italic = false;
    bool code = false;
    bool link = false;
    bool underline = false;
    bool strike = false;

    friend bool operator==(const CellLook&, const CellLook&) = default;
};

struct CellSpan {
    std::size_t start = 0;  // UTF-16 units into the cell's text
    std::size_t length = 0;
    CellLook look;

    friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

enum class CellAlignment : unsigned char { natural, center, right };

struct TableCell {
    // Paragraphs and hard breaks become line feeds, which carry no span.
    std::u16string text;
    std::vector<CellSpan> spans;
    CellAlignment align = CellAlignment::natural;
    bool header = false;
};

// One row per row node, one cell per child of a row; rows may differ in
// length. A node without content has no rows.
[[nodiscard]] std::vector<std::vector<TableCell>> tableCells(const TipTapNode& table);

// The same from a table's JSON text; text that does not decode as a node
// gives no rows.
[[nodiscard]] std::vector<std::vector<TableCell>> tableCells(std::string_view json);

// One cell: alignment from a string "align" attribute ("center", "right"),
// header for "tableHeader", text from its paragraphs.
[[nodiscard]] TableCell tableCell(const TipTapNode& cell);

}  // namespace vevu
