// Short forms of documents and editor texts for the conversion tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/JSONWriter.hpp"
#include "model/TipTapDoc.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/AttributedText.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu::fixtures::conversion {

inline vevu::TipTapDoc doc(std::string_view json) { return vevu::TipTapDoc::fromJSONText(json); }

// Documents compared as sorted-key JSON text, so a failure shows both trees.
inline std::string json(const vevu::TipTapDoc& d) { return d.toJSONText(vevu::JSONWriteOptions{.sortedKeys = true}); }
inline std::string json(std::string_view text) { return json(doc(text)); }

inline std::u16string u16(std::string_view utf8) { return vevu::text::toUtf16(utf8); }
inline std::string u8(std::u16string_view utf16) { return vevu::text::toUtf8(utf16); }

// One paragraph of an editor text as "<block>|<text>", the block being the
// encoded vevuBlock of its first character ("-" when it has none) and the
// text leaving out list-marker characters.
inline std::vector<std::string> paragraphs(const vevu::AttributedText& text) {
    std::vector<std::string> out;
    for (const vevu::TextRange range : vevu::RichEditor::paragraphRanges(text.string())) {
        const std::string* block = range.location < text.length()
                                       ? text.stringAttribute(vevu::AttributeKey::vevuBlock, range.location)
                                       : nullptr;
        std::u16string shown;
        for (std::size_t i = range.location; i < range.end(); ++i) {
            if (!text.attribute(vevu::AttributeKey::vevuMarker, i)) shown += text.string()[i];
        }
        out.push_back((block ? *block : std::string("-")) + "|" + u8(shown));
    }
    return out;
}

// The list-marker characters of the text, paragraph by paragraph ("" for a
// paragraph without any).
inline std::vector<std::string> markers(const vevu::AttributedText& text) {
    std::vector<std::string> out;
    for (const vevu::TextRange range : vevu::RichEditor::paragraphRanges(text.string())) {
        std::u16string marker;
        for (std::size_t i = range.location; i < range.end(); ++i) {
            if (text.attribute(vevu::AttributeKey::vevuMarker, i)) marker += text.string()[i];
        }
        out.push_back(u8(marker));
    }
    return out;
}

}  // namespace vevu::fixtures::conversion
