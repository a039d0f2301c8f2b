#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/TipTapNode.hpp"
#include "richtext/RichBlock.hpp"

namespace vevu::RichTextModel {

// One paragraph of the editor text as read back, before blocks are rebuilt.
struct ParsedParagraph {
    RichBlock block;
    // The paragraph's inline content.
    std::vector<TipTapNode> inlineNodes;
    // The paragraph's text without list markers, hard breaks as line feeds.
    std::string plain;
    // The opaque block node this paragraph still stands for untouched.
    std::optional<TipTapNode> node;
};

// The node a paragraph stands for on its own: its kept opaque node, else a
// "paragraph" of its inline content (no content when that is empty).
[[nodiscard]] TipTapNode paragraphNode(const ParsedParagraph& paragraph);

}  // namespace vevu::RichTextModel
