/*
 * Turns a table node, or its JSON, into rows of cells, each holding flat UTF-16 text and the spans
 * that give stretches of it their look. The JSON overload parses and hands the tree to the node
 * overload, which builds the cells one by one. For each cell the inline tree of every paragraph is
 * walked in text order, marks gathering as bits on the way down and becoming a look at the text
 * nodes.
 */
#include "editor/TableCells.hpp"

#include <span>

#include "model/JSONErrors.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

namespace {

// The marks the cell text shows, as bits: marks nest as deep as the inline
// tree, so inheriting them must cost nothing per level.
enum MarkBit : unsigned {
    boldBit = 1U << 0,
    italicBit = 1U << 1,
    underlineBit = 1U << 2,
    strikeBit = 1U << 3,
    codeBit = 1U << 4,
    linkBit = 1U << 5,
};

// An unknown type gives no bit, so such a mark leaves the look as it was.
[[nodiscard]] unsigned markBit(std::string_view type) {
    if (type == "bold") return boldBit;
    if (type == "italic") return italicBit;
    if (type == "underline") return underlineBit;
    if (type == "strike") return strikeBit;
    if (type == "code") return codeBit;
    if (type == "link") return linkBit;
    return 0;
}

// The inherited marks plus the node's own; a mark counts only as an object
// with a string "type".
[[nodiscard]] unsigned marksOf(const TipTapNode& node, unsigned inherited) {
    if (!node.marks) return inherited;
    for (const JSONValue& mark : *node.marks) {
        const JSONValue* type = mark.find("type");
        if (type && type->isString()) inherited |= markBit(*type->stringValue());
    }
    return inherited;
}

[[nodiscard]] CellLook lookOf(unsigned marks, bool header) {
    CellLook look;
    look.semibold = header || (marks & boldBit) != 0;
    look.italic = (marks & italicBit) != 0;
    look.code = (marks & codeBit) != 0;
    look.link = (marks & linkBit) != 0;
    // A link is underlined even without an underline mark of its own.
    look.underline = (marks & (underlineBit | linkBit)) != 0;
    look.strike = (marks & strikeBit) != 0;
    return look;
}

void appendText(TableCell& cell, std::string_view utf8, CellLook look) {
    const std::u16string units = text::toUtf16(utf8);
    if (units.empty()) return;
    // Equal looks share a span only when they touch. Bold "ab" then bold "cd" gives one span at 0
    // of length 4; with a line break between them the text is 3 long but the span ends at 2, so
    // "cd" starts a new span at 3.
    if (!cell.spans.empty() && cell.spans.back().look == look &&
        cell.spans.back().start + cell.spans.back().length == cell.text.size()) {
        cell.spans.back().length += units.size();
    } else {
        cell.spans.push_back({cell.text.size(), units.size(), look});
    }
    // The text grows last, because the span code above reads its old size as the place where these
    // units start.
    cell.text += units;
}

// The inline content of one paragraph, walked with a list of its own: the
// tree can nest as deep as the JSON reader allows.
void appendInline(TableCell& cell, std::span<const TipTapNode> nodes) {
    struct Level {
        std::span<const TipTapNode> nodes;
        std::size_t next = 0;
        unsigned marks = 0;
    };
    std::vector<Level> levels{{nodes, 0, 0}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.nodes.size()) {
            levels.pop_back();
            continue;
        }
        // Moves on before any push, so the walk resumes at the next sibling once the children are
        // done.
        const TipTapNode& node = level.nodes[level.next++];
        const unsigned marks = marksOf(node, level.marks);
        if (node.type == "hardBreak") {
            // The break lies outside every span.
            cell.text += u'\n';
        } else if (node.text) {
            appendText(cell, *node.text, lookOf(marks, cell.header));
        } else if (!childNodes(node).empty()) {
            levels.push_back({childNodes(node), 0, marks});  // `level` is not used after this
        }
    }
}

[[nodiscard]] CellAlignment alignmentOf(const TipTapNode& cell) {
    const JSONValue* align = cell.attrs ? cell.attrs->find("align") : nullptr;
    const std::string* word = align ? align->stringValue() : nullptr;
    if (word && *word == "center") return CellAlignment::center;
    if (word && *word == "right") return CellAlignment::right;
    return CellAlignment::natural;
}

}  // namespace

TableCell tableCell(const TipTapNode& node) {
    TableCell cell;
    cell.align = alignmentOf(node);
    cell.header = node.type == "tableHeader";
    bool first = true;
    for (const TipTapNode& paragraph : childNodes(node)) {
        // Separates paragraphs, not ends them: "a", an empty one and "b" give "a\n\nb".
        if (!first) cell.text += u'\n';
        first = false;
        appendInline(cell, childNodes(paragraph));
    }
    return cell;
}

std::vector<std::vector<TableCell>> tableCells(const TipTapNode& table) {
    std::vector<std::vector<TableCell>> rows;
    rows.reserve(childNodes(table).size());
    for (const TipTapNode& row : childNodes(table)) {
        std::vector<TableCell>& cells = rows.emplace_back();
        cells.reserve(childNodes(row).size());
        for (const TipTapNode& cell : childNodes(row)) cells.push_back(tableCell(cell));
    }
    return rows;
}

std::vector<std::vector<TableCell>> tableCells(std::string_view json) {
    try {
        return tableCells(TipTapNode::fromJSONText(json));
    } catch (const JSONParseError&) {
        // Unreadable JSON gives no rows, just as a table without rows does.
        return {};
    } catch (const JSONDecodeError&) {
        return {};
    }
}

}  // namespace vevu
