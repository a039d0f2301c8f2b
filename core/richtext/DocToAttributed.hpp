#pragma once

#include "model/TipTapDoc.hpp"
#include "richtext/AttributedText.hpp"
#include "richtext/RichBlock.hpp"

namespace vevu::RichTextModel {

// The editor text of a note body: one paragraph per block, separated by line
// feeds, each paragraph's block stored on its characters (`vevuBlock`),
// nested lists flattened into paragraphs that carry their whole list path,
// marks as attributes, and every node the editor does not model carried
// along as its JSON so that `doc` can write it back unchanged. List markers
// are in place (the editor's repair pass has run). Never fails; the tree is
// walked without recursion, so any nesting depth is safe.
[[nodiscard]] AttributedText attributed(const TipTapDoc& doc);

// The editor text with the block of its last paragraph when that one has no
// characters to carry it (an empty code block or heading at the end): the
// editor keeps it in its typing attributes so that typed text goes into it.
struct LoadedText {
    AttributedText text;
    RichBlock emptyEndBlock;
};
[[nodiscard]] LoadedText loaded(const TipTapDoc& doc);

}  // namespace vevu::RichTextModel
