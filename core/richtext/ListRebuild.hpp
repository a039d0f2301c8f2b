#pragma once

#include <span>
#include <vector>

#include "model/TipTapNode.hpp"
#include "richtext/ParsedParagraph.hpp"

namespace vevu::RichTextModel {

// The lists that a run of list paragraphs (`item` and `more`, every one with
// a non-empty path) stands for, outermost first. A list ends where the kind
// at its depth changes between bullet and ordered; an ordered list takes its
// start from its first paragraph. An `item` paragraph opens a list item, a
// `more` paragraph continues it, and deeper paragraphs become lists nested in
// the item. A kept opaque node (a table in a list item, say) stands in for
// its paragraph, so it survives an edit of the note.
//
// Nesting is tracked with an explicit stack of levels, one per list depth,
// so a path of any length is safe.
[[nodiscard]] std::vector<TipTapNode> rebuildLists(std::span<const ParsedParagraph> run);

}  // namespace vevu::RichTextModel
