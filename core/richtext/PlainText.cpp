#include "richtext/PlainText.hpp"

#include <span>
#include <string_view>

#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::RichMarkdown {
namespace {

// A line end inside a table cell together with the white space around it: the
// whole white-space run holding it. Matches start only where a run begins, so
// a long run without a line end is read once, not once per blank in it.
const text::StaticRegex cellBreak(R"((?<!\s)\s*\n\s*)");

bool endsLine(std::string_view type) {
    return type == "paragraph" || type == "heading" || type == "blockquote" || type == "listItem";
}

// The steps of the walk. A table cell's text is itself a full extraction
// (trimmed, line ends folded), so a cell opens an output buffer of its own
// and a row collects its cells until it is closed.
enum class Step { visit, lineEnd, openCell, closeCell, closeRow };

struct Task {
    Step step;
    const TipTapNode* node;
};

// Removing trailing line feeds first and trimming afterwards is the same as
// trimming alone, since a line feed is a line end.
std::string finish(const std::string& raw) { return text::trimSpacesAndLineEnds(raw); }

// Queues `nodes` so they are visited in order.
void pushVisits(std::vector<Task>& tasks, std::span<const TipTapNode> nodes) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) tasks.push_back({Step::visit, &*it});
}

std::span<const TipTapNode> children(const TipTapNode& node) {
    return node.content ? std::span<const TipTapNode>(*node.content) : std::span<const TipTapNode>();
}

std::string join(const std::vector<std::string>& cells) {
    std::string out;
    for (const std::string& cell : cells) {
        if (!out.empty()) out += ' ';
        out += cell;
    }
    return out;
}

void visit(const TipTapNode& node, std::vector<Task>& tasks, std::string& out,
           std::vector<std::vector<std::string>>& rows) {
    if (node.type == "tableRow") {
        rows.emplace_back();
        tasks.push_back({Step::closeRow, &node});
        if (!node.content) return;
        for (auto it = node.content->rbegin(); it != node.content->rend(); ++it) {
            tasks.push_back({Step::openCell, &*it});
        }
        return;
    }
    if (node.text && !node.text->empty()) out += *node.text;
    if (node.type == "hardBreak") out += '\n';
    if (endsLine(node.type)) tasks.push_back({Step::lineEnd, &node});
    pushVisits(tasks, children(node));
}

std::string extract(std::span<const TipTapNode> nodes) {
    std::vector<std::string> buffers(1);
    std::vector<std::vector<std::string>> rows;
    std::vector<Task> tasks;
    pushVisits(tasks, nodes);
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        switch (task.step) {
            case Step::visit: visit(*task.node, tasks, buffers.back(), rows); break;
            case Step::lineEnd: buffers.back() += '\n'; break;
            case Step::openCell:
                buffers.emplace_back();
                tasks.push_back({Step::closeCell, task.node});
                pushVisits(tasks, children(*task.node));
                break;
            case Step::closeCell: {
                std::string cell = cellBreak.replaceAll(finish(buffers.back()), " ");
                buffers.pop_back();
                if (!cell.empty()) rows.back().push_back(std::move(cell));
                break;
            }
            case Step::closeRow:
                buffers.back() += join(rows.back());
                buffers.back() += '\n';
                rows.pop_back();
                break;
        }
    }
    return finish(buffers.front());
}

}  // namespace

std::string plainText(const std::vector<TipTapNode>& nodes) { return extract(nodes); }

std::string plainText(const TipTapDoc& doc) { return extract(doc.content); }

std::string plainText(const TipTapNode& node) { return extract(std::span<const TipTapNode>(&node, 1)); }

}  // namespace vevu::RichMarkdown
