/*
 * Reads a run of list lines into nested list nodes. listLine turns one line into an indent, type,
 * start number and text; listBlock feeds these to a stack of open Frames, whose indents grow
 * strictly from bottom to top, and stops at the first line that is no item. A frame gathers items
 * until closeFrame pops it and builds its node, so inner lists are finished before the outer ones
 * that hold them.
 */
#include "richtext/RichMarkdownLists.hpp"

#include <charconv>
#include <utility>

#include "model/JSONValue.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/FittedContent.hpp"
#include "richtext/MarkdownPatterns.hpp"
#include "richtext/MarkdownPlainLines.hpp"
#include "richtext/OneMemberObject.hpp"
#include "richtext/OnlyChild.hpp"
#include "richtext/RichMarkdownInline.hpp"

namespace vevu::RichMarkdown {

namespace {

// A tab adds a flat four rather than reaching the next tab stop: a space and a tab make 5.
std::size_t columns(std::u16string_view indent) {
    std::size_t width = 0;
    for (const char16_t c : indent) width += c == u'\t' ? 4 : 1;
    return width;
}

// "\d" also matches digits of other scripts, which do not read as a number
// here; nor does one beyond 64 bits.
std::int64_t startNumber(std::u16string_view digits) {
    const std::string text = text::toUtf8(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole string must be read: "2" followed by a digit of another script gives 1, not 2.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 1;
    return value;
}

TipTapNode listItem(std::u16string_view text) {
    TipTapNode paragraph("paragraph", std::nullopt, inlineNodes(text));
    return TipTapNode("listItem", std::nullopt, onlyChild(std::move(paragraph)));
}

}  // namespace

const text::StaticRegex listLinePattern(patterns::listLine);

namespace {

ListLine itemOf(const ListLineGroups& groups) {
    ListLine item;
    item.indent = columns(groups.indent);
    const bool bullet = !groups.bullet.empty();
    item.type = bullet ? "bulletList" : "orderedList";
    item.start = bullet ? 1 : startNumber(groups.digits);
    item.text = trimmedLine(groups.text);
    return item;
}

}  // namespace

std::optional<ListLine> listLine(std::u16string_view line) {
    if (!mayMatchListLine(line)) return std::nullopt;
    if (isPlainAsciiLine(line)) {
        const std::optional<ListLineGroups> groups = plainListLine(line);
        if (!groups) return std::nullopt;
        return itemOf(*groups);
    }
    const std::optional<std::vector<std::u16string>> groups = captures(listLinePattern, line);
    if (!groups || groups->size() < 4) return std::nullopt;
    return itemOf(ListLineGroups{(*groups)[0], (*groups)[1], (*groups)[2], (*groups)[3]});
}

void closeFrame(std::vector<Frame>& stack, std::vector<TipTapNode>& output) {
    if (stack.empty()) return;
    Frame frame = std::move(stack.back());
    stack.pop_back();
    TipTapNode list(frame.type, std::nullopt, fitted(std::move(frame.items)));
    // The first item sets the number: a list of "3." and "7." carries start 3, while one starting
    // at 1 carries no attribute.
    if (frame.type == "orderedList" && frame.start != 1) {
        list.attrs = oneMemberObject("start", JSONValue(frame.start));
    }
    if (!stack.empty() && !stack.back().items.empty()) {
        TipTapNode& parent = stack.back().items.back();
        if (!parent.content) parent.content.emplace();
        parent.content->push_back(std::move(list));
    } else {
        output.push_back(std::move(list));
    }
}

std::optional<ListBlock> listBlock(const MarkdownLines& lines, std::size_t at) {
    std::vector<Frame> stack;
    ListBlock block;
    std::size_t j = at;
    for (; j < lines.size(); ++j) {
        std::optional<ListLine> item = listLine(lines[j]);
        if (!item) break;
        // With items at 0, 4 and 2 columns, the third joins the list at 4, because the outer list
        // at 0 is still shallower than 2. A further item at 0 closes the inner list first.
        const std::size_t d = item->indent;
        while (stack.size() >= 2 && stack[stack.size() - 2].indent >= d) closeFrame(stack, block.lists);
        // A list holds one type of item, so a change of type closes it and a sibling opens at d;
        // the loop above has left only shallower frames beneath.
        if (!stack.empty() && stack.back().indent >= d && stack.back().type != item->type) {
            closeFrame(stack, block.lists);
        }
        if (stack.empty() || stack.back().indent < d) {
            stack.push_back(Frame{d, item->type, item->start, {}});
        }
        stack.back().items.push_back(listItem(item->text));
    }
    while (!stack.empty()) closeFrame(stack, block.lists);
    if (block.lists.empty()) return std::nullopt;
    block.next = j;
    return block;
}

}  // namespace vevu::RichMarkdown
