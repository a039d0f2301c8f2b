// What formatting is active at the selection, and what newly typed text
// receives.
#include <algorithm>

#include "richtext/MarkMapping.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu {

RichFormatState RichEditor::state() const {
    const TextRange selected = selection.clamped(length());
    RichFormatState state;
    state.block = block(paragraph(selected.location));

    if (selected.empty()) {
        for (const RichMark mark : RichMark::allCases) {
            if (typing.has(mark.key())) state.marks.insert(mark);
        }
        if (const auto run = linkRange(selected.location)) {
            state.link = RichTextModel::linkString(text_->attribute(AttributeKey::link, run->location));
        }
        return state;
    }

    const std::vector<TextRange> content = editing::rangesOf(contentPositions(selected));
    if (!content.empty()) {
        for (const RichMark mark : RichMark::allCases) {
            const bool everywhere = std::all_of(content.begin(), content.end(), [&](TextRange range) {
                return editing::everyCarries(*text_, mark.key(), range);
            });
            if (everywhere) state.marks.insert(mark);
        }
    }
    state.link = RichTextModel::linkString(text_->attribute(AttributeKey::link, selected.location));
    return state;
}

void RichEditor::refreshTyping(bool keepBlock) {
    const std::size_t caret = std::min(selection.location, length());
    const TextRange paragraph = this->paragraph(caret);
    const std::size_t start = contentStart(paragraph);

    // Typed text continues the character before the caret, or at the start of
    // the content the first character of it (never the marker).
    std::optional<std::size_t> source;
    if (start < caret) {
        source = caret - 1;
    } else if (caret < paragraph.end()) {
        source = caret;
    }

    Attributes rebuilt;
    if (source) {
        const Attributes& at = text_->attributes(*source);
        for (const AttributeKey key : editing::markKeys()) {
            if (at.has(key)) rebuilt.set(key, true);
        }
        if (const auto& others = at.get(AttributeKey::vevuOtherMarks))
            rebuilt.set(AttributeKey::vevuOtherMarks, *others);
    }
    // The empty last line reads its block from the old typing attributes:
    // keepBlock keeps what a command chose there, otherwise it starts plain.
    const bool keepsOwnBlock = !paragraph.empty() || paragraph.location != length() || keepBlock;
    rebuilt.set(AttributeKey::vevuBlock, keepsOwnBlock ? block(paragraph).encoded() : RichBlock::paragraph().encoded());
    typing = std::move(rebuilt);
}

}  // namespace vevu
