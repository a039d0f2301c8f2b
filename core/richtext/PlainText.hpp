#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/TipTapDoc.hpp"
#include "model/TipTapNode.hpp"

// The one plain-text extraction of a note body. A note's stored plain text,
// title-against-body comparisons and the text shown for nodes the editor does
// not model all come from here, so they always agree.
namespace vevu::RichMarkdown {

// Every block that ends a line ("paragraph", "heading", "blockquote",
// "listItem") adds a line feed, a hard break adds one, table rows become one
// line of space-joined cell texts; trailing line feeds are removed and the
// result is trimmed of white space and line ends. Never fails; walks the tree
// without recursion, so any nesting depth is safe.
[[nodiscard]] std::string plainText(const std::vector<TipTapNode>& nodes);

// The plain text of the document's content; the document's type is ignored.
[[nodiscard]] std::string plainText(const TipTapDoc& doc);

// The plain text of the one-node list holding `node`, without copying it
// into a list first.
[[nodiscard]] std::string plainText(const TipTapNode& node);

}  // namespace vevu::RichMarkdown
