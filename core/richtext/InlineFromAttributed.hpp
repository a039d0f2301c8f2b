#pragma once

#include <vector>

#include "model/TipTapNode.hpp"
#include "richtext/AttributedText.hpp"
#include "richtext/TextRange.hpp"

namespace vevu::RichTextModel {

// The inline nodes of `range`: each attribute run becomes text nodes with
// the marks of its attributes, U+2028 becomes a "hardBreak", and a run that
// still shows an opaque inline node unchanged gives that node back exactly
// (once per copy of its shown text, since equal neighbours share one run).
// Neighbouring text nodes with equal marks are merged.
[[nodiscard]] std::vector<TipTapNode> inlineNodes(const AttributedText& text, TextRange range);

}  // namespace vevu::RichTextModel
