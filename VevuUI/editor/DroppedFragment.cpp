#include "editor/DroppedFragment.hpp"

#include <vector>

#include "richtext/AttributeKey.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu {

AttributedText landedFragment(AttributedText fragment, const Landing& landing) {
    const std::vector<TextRange> paragraphs = RichEditor::paragraphRanges(fragment.string());
    if (paragraphs.size() == 1) {
        fragment.addAttribute(AttributeKey::vevuBlock, landing.block, {0, fragment.length()});
        return fragment;
    }
    // The first piece ends the landing paragraph, its line end included; the
    // last one starts the paragraph that the rest of the landing one ends.
    const TextRange head{0, paragraphs[1].location};
    const TextRange tail{paragraphs.back().location, fragment.length() - paragraphs.back().location};
    if (landing.textBefore) fragment.addAttribute(AttributeKey::vevuBlock, landing.block, head);
    if (landing.textAfter && !tail.empty()) fragment.addAttribute(AttributeKey::vevuBlock, landing.block, tail);
    return fragment;
}

}  // namespace vevu
