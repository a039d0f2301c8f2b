#pragma once

#include <optional>
#include <vector>

#include "model/TipTapNode.hpp"
#include "richtext/AttributedText.hpp"

namespace vevu::RichTextModel {

// The editor text of a block's inline content: text nodes with the
// attributes of their marks, hard breaks as U+2028, and every other inline
// node as its shown text (U+FFFC when it has none) carrying its own JSON in
// `vevuOpaqueInline`. The children of inline nodes are not walked. Absent
// content gives an empty text.
[[nodiscard]] AttributedText inlineText(const std::optional<std::vector<TipTapNode>>& nodes);

}  // namespace vevu::RichTextModel
