/*
 * Feeds JSON text to tableCells and checks the rows it returns: each cell's text, header flag,
 * alignment and style spans. The helpers build that JSON from the inside out, a text node into a
 * paragraph, a paragraph into a cell, cells into a row and rows into a table. They paste their
 * arguments in without escaping, so callers pass valid JSON fragments and write the commas between
 * siblings themselves.
 */
#include "editor/TableCells.hpp"

#include <gtest/gtest.h>

#include <string>

#include "model/JSONValue.hpp"

using namespace vevu;

namespace {

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string tableOf(const std::string& rows) { return R"({"type":"table","content":[)" + rows + "]}"; }

// The attributes go in as raw JSON, which lets a test pass an array or null where an object is
// usual.
std::string cellOf(const char* type, const std::string& paragraphs, const std::string& attrs = "null") {
    return std::string(R"({"type":")") + type + R"(","attrs":)" + attrs + R"(,"content":[)" + paragraphs + "]}";
}

std::string paragraphOf(const std::string& inlines) { return R"({"type":"paragraph","content":[)" + inlines + "]}"; }

std::string textOf(const char* text, const std::string& marks = "[]") {
    return std::string(R"({"type":"text","text":")") + text + R"(","marks":)" + marks + "}";
}

// Wraps the cell in a table of one row. at() throws if no row or cell comes back, so the test
// fails instead of reading past the end.
TableCell onlyCell(const std::string& cell) {
    const auto rows = tableCells(tableOf(R"({"type":"tableRow","content":[)" + cell + "]}"));
    return rows.at(0).at(0);
}

}  // namespace

TEST(TableCells, CellTextCarriesItsMarksAndLineBreaks) {
    const TableCell cell = onlyCell(
        cellOf("tableCell",
               paragraphOf(textOf("plain ") + "," + textOf("bold", R"([{"type":"bold"}])") + "," +
                           R"({"type":"hardBreak"})" + "," + textOf("code", R"([{"type":"code"},{"type":"italic"}])")) +
                   "," +
                   paragraphOf(textOf("link", R"([{"type":"link","attrs":{"href":"x"}},{"type":"strike"}])") + "," +
                               textOf("under", R"([{"type":"underline"},{"type":"highlight"}])"))));
    EXPECT_EQ(cell.text, u"plain bold\ncode\nlinkunder");
    EXPECT_FALSE(cell.header);
    // The hard break and the paragraph boundary each add one line feed, at offsets 10 and 15, and
    // no span covers them: "bold" ends at 10 and "code" starts at 11. The highlight mark sets no
    // flag, so "under" is only underlined.
    const std::vector<CellSpan> expected{
        {0, 6, {}},
        {6, 4, {.semibold = true}},
        {11, 4, {.italic = true, .code = true}},
        {16, 4, {.link = true, .underline = true, .strike = true}},
        {20, 5, {.underline = true}},
    };
    EXPECT_EQ(cell.spans, expected);
}

TEST(TableCells, HeadersAreSemiboldAndAlignmentComesFromAStringAlign) {
    struct Case {
        const char* attrs;
        CellAlignment align;
    };
    // Only the exact strings "center" and "right" change the alignment; another case, another type
    // or attributes that are no object fall back to natural.
    const Case cases[] = {
        {R"({"align":"center"})", CellAlignment::center}, {R"({"align":"right"})", CellAlignment::right},
        {R"({"align":"left"})", CellAlignment::natural},  {R"({"align":"CENTER"})", CellAlignment::natural},
        {R"({"align":2})", CellAlignment::natural},       {R"({"align":["center"]})", CellAlignment::natural},
        {R"(["center"])", CellAlignment::natural},        {"null", CellAlignment::natural},
    };
    for (const Case& c : cases) {
        const TableCell cell = onlyCell(cellOf("tableHeader", paragraphOf(textOf("Name")), c.attrs));
        EXPECT_EQ(cell.align, c.align) << c.attrs;
        EXPECT_TRUE(cell.header);
        // The text has no marks here, so semibold comes from the header cell alone.
        EXPECT_EQ(cell.spans, (std::vector<CellSpan>{{0, 4, {.semibold = true}}})) << c.attrs;
    }
}

TEST(TableCells, MarksThatAreNotObjectsWithAStringTypeAreIgnored) {
    // The bad marks are dropped one by one, but the text keeps its span, with no style set.
    const TableCell cell =
        onlyCell(cellOf("tableCell", paragraphOf(textOf("x", R"(["bold",7,null,{"type":3},{"kind":"bold"},[]])"))));
    EXPECT_EQ(cell.spans, (std::vector<CellSpan>{{0, 1, {}}}));
}

TEST(TableCells, NestedInlineMarksAreInherited) {
    // The text node's own mark list is empty, so both styles must come down from the two spans
    // around it.
    const std::string nested =
        R"({"type":"span","marks":[{"type":"bold"}],"content":[{"type":"span","marks":[{"type":"italic"}],"content":[)" +
        textOf("deep") + "]}]}";
    const TableCell cell = onlyCell(cellOf("tableCell", paragraphOf(nested)));
    EXPECT_EQ(cell.spans, (std::vector<CellSpan>{{0, 4, {.semibold = true, .italic = true}}}));
}

TEST(TableCells, HostileTablesStayBounded) {
    // Rows of different lengths; cells and rows without content.
    const auto ragged = tableCells(tableOf(
        R"({"type":"tableRow","content":[{"type":"tableCell"},{"type":"tableCell"}]},)"
        R"({"type":"tableRow"},{"type":"tableRow","content":[{"type":"tableCell"},{"type":"tableCell"},{"type":"tableCell"}]})"));
    // Asserted, not expected, because the lines below index the rows.
    ASSERT_EQ(ragged.size(), 3U);
    EXPECT_EQ(ragged[0].size(), 2U);
    EXPECT_EQ(ragged[1].size(), 0U);
    EXPECT_EQ(ragged[2].size(), 3U);

    // Text that is no node, or no JSON, gives no rows.
    for (const std::string& bad : {std::string("not json"), std::string("[1,2]"), std::string(R"({"type":7})"),
                                   std::string(R"({"type":"table","content":{}})"), std::string()}) {
        EXPECT_TRUE(tableCells(bad).empty()) << bad;
    }

    // 10,000 cells.
    const std::string row = R"({"type":"tableRow","content":[)" +
                            repeated(cellOf("tableCell", paragraphOf(textOf("c"))) + ",", 99) +
                            cellOf("tableCell", paragraphOf(textOf("c"))) + "]}";
    // The last copy is added apart from the repeated 99 because JSON allows no comma after the
    // last element.
    const auto large = tableCells(tableOf(repeated(row + ",", 99) + row));
    ASSERT_EQ(large.size(), 100U);
    EXPECT_EQ(large[99].size(), 100U);
    EXPECT_EQ(large[99][99].text, u"c");

    // Inline nodes nested as deep as the JSON reader allows, under a cell.
    const std::size_t levels = kMaxJSONDepth / 2 - 8;
    // Each level nests twice, an object and its content array, hence half the limit. The table,
    // row, cell and paragraph take 8 more and the text node with its marks 2, which fits in the 16
    // left by the 8 levels held back.
    const std::string open = R"({"type":"span","marks":[{"type":"bold"}],"content":[)";
    const std::string deep = repeated(open, levels) + textOf("bottom") + repeated("]}", levels);
    const TableCell cell = onlyCell(cellOf("tableCell", paragraphOf(deep)));
    EXPECT_EQ(cell.text, u"bottom");
    EXPECT_EQ(cell.spans, (std::vector<CellSpan>{{0, 6, {.semibold = true}}}));
}

// Here the spans alone nest to twice the limit. The brackets balance, so depth is the only reason
// to refuse the text, and the whole table is lost, not just its deep part.
TEST(TableCells, TablesNestedTooDeepForTheReaderHaveNoRows) {
    const std::string open = R"({"type":"span","content":[)";
    const std::size_t levels = kMaxJSONDepth;
    const std::string tooDeep = tableOf(R"({"type":"tableRow","content":[{"type":"tableCell","content":[)" +
                                        repeated(open, levels) + repeated("]}", levels) + "]}]}");
    EXPECT_TRUE(tableCells(tooDeep).empty());
}
