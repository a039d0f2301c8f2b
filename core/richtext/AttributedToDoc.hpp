#pragma once

#include "model/TipTapDoc.hpp"
#include "richtext/AttributedText.hpp"

namespace vevu::RichTextModel {

// The note body of an editor text, the inverse of `attributed`: paragraphs
// become blocks by their `vevuBlock`, list markers are dropped, attribute
// runs become text nodes with marks, opaque nodes whose standing-in text is
// untouched come back exactly, and runs of quote, code and list paragraphs
// become block quotes, code blocks and nested lists. Never fails: any text,
// whatever its attributes, gives a document of type "doc".
[[nodiscard]] TipTapDoc doc(const AttributedText& text);

}  // namespace vevu::RichTextModel
