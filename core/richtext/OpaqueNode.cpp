/*
 * Writes a node as JSON and reads it back, turning the JSON errors into an empty result, and
 * derives the placeholder text from the node itself.
 */
#include "richtext/OpaqueNode.hpp"

#include <algorithm>

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/PlainText.hpp"
#include "richtext/RichTextCharacters.hpp"

namespace vevu::RichTextModel {

std::string opaqueJSON(const TipTapNode& node) {
    try {
        // Sorted keys keep the text independent of the order in which members were added.
        return node.toJSONText(JSONWriteOptions{.sortedKeys = true});
    } catch (const JSONEncodeError&) {
        return std::string();
    }
}

std::optional<TipTapNode> decodeOpaque(std::string_view json) {
    try {
        return TipTapNode::fromJSONText(json);
    } catch (const JSONParseError&) {
        return std::nullopt;
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

std::u16string blockPlaceholder(const TipTapNode& node) {
    std::u16string shown = text::toUtf16(RichMarkdown::plainText(node));
    // One unit replaces one unit, so the length stays the same.
    std::replace(shown.begin(), shown.end(), u'\n', lineBreakUnit);
    return shown;
}

std::u16string inlinePlaceholder(const TipTapNode& node) {
    // A text that is present but empty still wins.
    return text::toUtf16(node.text ? *node.text : RichMarkdown::plainText(node));
}

}  // namespace vevu::RichTextModel
