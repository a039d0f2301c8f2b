// Bullet ("-", "*", "+") and numbered ("1.") lists, nested by indentation:
// an item indented further than the list it follows opens a list inside that
// list's last item. A tab counts four columns, a space one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TipTapNode.hpp"
#include "richtext/MarkdownLines.hpp"

namespace vevu::RichMarkdown {

// One list still open while a list block is read.
struct Frame {
    std::size_t indent = 0;  // columns before the items' markers
    std::string type;        // "bulletList" or "orderedList"
    std::int64_t start = 1;  // number of the first item; 1 for bullets
    std::vector<TipTapNode> items;
};

struct ListLine {
    std::size_t indent = 0;
    std::string type;
    std::int64_t start = 1;  // 1 when the number does not read as a 64-bit integer
    std::u16string text;     // trimmed of spaces
};

// The list item on an untrimmed line, or nothing.
[[nodiscard]] std::optional<ListLine> listLine(std::u16string_view line);

struct ListBlock {
    std::vector<TipTapNode> lists;  // sibling top-level lists, in order
    std::size_t next = 0;           // the first line that is not a list item
};

// The lists made of the run of list lines starting at `at`; nothing when line
// `at` is not a list item. Only the items' own indents decide the nesting.
[[nodiscard]] std::optional<ListBlock> listBlock(const MarkdownLines& lines, std::size_t at);

// Closes the innermost open list: it goes into the last item of the list
// around it, or to the output when there is none.
void closeFrame(std::vector<Frame>& stack, std::vector<TipTapNode>& output);

}  // namespace vevu::RichMarkdown
