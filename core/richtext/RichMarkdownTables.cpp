#include "richtext/RichMarkdownTables.hpp"

#include <algorithm>
#include <utility>

#include "model/JSONValue.hpp"
#include "platform/text/StaticRegex.hpp"
#include "richtext/MarkdownPatterns.hpp"
#include "richtext/MarkdownPlainLines.hpp"
#include "richtext/OneMemberObject.hpp"
#include "richtext/OnlyChild.hpp"
#include "richtext/RichMarkdownInline.hpp"

namespace vevu::RichMarkdown {

namespace {

const text::StaticRegex separatorPattern(patterns::tableSeparator);

bool hasBar(std::u16string_view line) { return line.find(u'|') != std::u16string_view::npos; }

// A trimmed line after the separator that continues the table.
bool isBodyRow(std::u16string_view line) { return !line.empty() && hasBar(line); }

// Column alignment as the separator cell's colons set it; "" for none.
std::string_view alignmentOf(std::u16string_view cell) {
    const bool leading = cell.starts_with(u':');
    const bool trailing = cell.ends_with(u':');
    if (leading && trailing) return "center";
    if (leading) return "left";
    if (trailing) return "right";
    return {};
}

// The header's cells are views into the lines read.
struct TableHead {
    std::vector<std::u16string_view> header;
    std::vector<std::string_view> alignments;
};

std::optional<TableHead> readHead(const MarkdownLines& lines, std::size_t at) {
    if (at >= lines.size() || at + 1 >= lines.size()) return std::nullopt;
    // Trimming takes only spaces, never a bar.
    if (!hasBar(lines[at]) || !hasBar(lines[at + 1])) return std::nullopt;
    const std::u16string_view header = trimmedLineView(lines[at]);
    const std::u16string_view separator = trimmedLineView(lines[at + 1]);
    if (!hasBar(header) || !hasBar(separator)) return std::nullopt;
    const bool isSeparator =
        isPlainAsciiLine(separator) ? plainTableSeparator(separator) : separatorPattern.matches(separator);
    if (!isSeparator) return std::nullopt;
    TableHead head{tableCellViews(header), {}};
    const std::vector<std::u16string_view> separatorCells = tableCellViews(separator);
    if (head.header.size() != separatorCells.size()) return std::nullopt;
    head.alignments.reserve(separatorCells.size());
    for (const std::u16string_view cell : separatorCells) head.alignments.push_back(alignmentOf(cell));
    return head;
}

TipTapNode cellNode(std::string_view type, std::u16string_view text, std::string_view alignment) {
    TipTapNode paragraph("paragraph");
    if (!text.empty()) paragraph.content = inlineNodes(text);
    TipTapNode cell(std::string(type), std::nullopt, onlyChild(std::move(paragraph)));
    if (!alignment.empty()) cell.attrs = oneMemberObject("align", JSONValue(alignment));
    return cell;
}

TipTapNode rowNode(const std::vector<std::u16string_view>& cells, const TableHead& head, bool isHeader) {
    std::vector<TipTapNode> row;
    row.reserve(head.alignments.size());
    for (std::size_t c = 0; c < head.alignments.size(); ++c) {
        const std::u16string_view text = c < cells.size() ? cells[c] : std::u16string_view();
        row.push_back(cellNode(isHeader ? "tableHeader" : "tableCell", text, head.alignments[c]));
    }
    return TipTapNode("tableRow", std::nullopt, std::move(row));
}

}  // namespace

bool startsTable(const MarkdownLines& lines, std::size_t at) { return readHead(lines, at).has_value(); }

std::optional<TableBlock> tableBlock(const MarkdownLines& lines, std::size_t at) {
    const std::optional<TableHead> head = readHead(lines, at);
    if (!head) return std::nullopt;
    // The body rows are counted first, so the list of rows is made once at
    // its size. Pushed rather than braced: a braced list would copy the row.
    std::size_t next = at + 2;
    while (next < lines.size() && isBodyRow(trimmedLineView(lines[next]))) ++next;
    std::vector<TipTapNode> rows;
    rows.reserve(next - at - 1);
    rows.push_back(rowNode(head->header, *head, true));
    for (std::size_t row = at + 2; row < next; ++row) {
        rows.push_back(rowNode(tableCellViews(trimmedLineView(lines[row])), *head, false));
    }
    return TableBlock{TipTapNode("table", std::nullopt, std::move(rows)), next};
}

std::vector<std::u16string_view> tableCellViews(std::u16string_view line) {
    std::u16string_view rest = trimmedLineView(line);
    if (rest.starts_with(u'|')) rest.remove_prefix(1);
    if (rest.size() == 1 && rest[0] == u'|') {
        rest = {};
    } else if (rest.size() >= 2 && rest.back() == u'|' && rest[rest.size() - 2] != u'\\') {
        rest.remove_suffix(1);
    }

    // Code units will do: the markers are ASCII. A backslash keeps the unit
    // after it in its cell, so every cell is the stretch between two bars
    // that no backslash takes.
    std::vector<std::u16string_view> cells;
    cells.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), u'|')) + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char16_t c = rest[i];
        if (c == u'\\' && i + 1 < rest.size()) {
            ++i;
        } else if (c == u'|') {
            cells.push_back(trimmedLineView(rest.substr(start, i - start)));
            start = i + 1;
        }
    }
    cells.push_back(trimmedLineView(rest.substr(start)));
    return cells;
}

std::vector<std::u16string> tableCells(std::u16string_view line) {
    const std::vector<std::u16string_view> views = tableCellViews(line);
    return {views.begin(), views.end()};
}

}  // namespace vevu::RichMarkdown
