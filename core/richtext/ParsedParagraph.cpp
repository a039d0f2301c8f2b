/*
 * Turns a parsed paragraph into a document node by copying, so the paragraph itself stays
 * unchanged.
 */
#include "richtext/ParsedParagraph.hpp"

namespace vevu::RichTextModel {

TipTapNode paragraphNode(const ParsedParagraph& paragraph) {
    if (paragraph.node) return *paragraph.node;
    TipTapNode node("paragraph");
    if (!paragraph.inlineNodes.empty()) node.content = paragraph.inlineNodes;
    return node;
}

}  // namespace vevu::RichTextModel
