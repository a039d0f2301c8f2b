/*
 * Flattens a block's inline nodes into one attributed text, appending them in order in the form
 * that inlineNodes reads back: text, line breaks, and placeholders that carry their node's JSON as
 * an attribute.
 */
#include "richtext/InlineToAttributed.hpp"

#include "platform/text/Utf.hpp"
#include "richtext/MarkMapping.hpp"
#include "richtext/OpaqueNode.hpp"
#include "richtext/RichTextCharacters.hpp"

namespace vevu::RichTextModel {
namespace {

Attributes markAttributes(const TipTapNode& node) {
    return node.marks ? attributesForMarks(*node.marks) : Attributes();
}

void appendNode(AttributedText& out, const TipTapNode& node) {
    Attributes attributes = markAttributes(node);
    if (node.type == "text") {
        if (node.text && !node.text->empty()) out.append(text::toUtf16(*node.text), attributes);
        return;
    }
    if (node.type == "hardBreak") {
        out.append(lineBreak, attributes);
        return;
    }
    std::u16string shown = inlinePlaceholder(node);
    // An attribute needs at least one unit to sit on. keptOpaque falls back to the same character,
    // so both must change together.
    if (shown.empty()) shown = ruleCharacter;
    attributes.set(AttributeKey::vevuOpaqueInline, opaqueJSON(node));
    out.append(shown, attributes);
}

}  // namespace

AttributedText inlineText(const std::optional<std::vector<TipTapNode>>& nodes) {
    AttributedText out;
    if (!nodes) return out;
    for (const TipTapNode& node : *nodes) appendNode(out, node);
    return out;
}

}  // namespace vevu::RichTextModel
