// Block commands: toggling a block kind, indenting and outdenting list items,
// inserting a rule, and the re-blocking routine they all share.
#include <algorithm>

#include "richtext/RichTextCharacters.hpp"
#include "richtext/editor/BlockTransforms.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu {
namespace {

Attributes blockAttributes(const RichBlock& block) { return Attributes{{AttributeKey::vevuBlock, block.encoded()}}; }

}  // namespace

void RichEditor::setBlocks(const std::vector<TextRange>& paragraphs, const BlockTransform& transform) {
    clampSelection();
    for (auto at = paragraphs.rbegin(); at != paragraphs.rend(); ++at) {
        const TextRange paragraph = at->clamped(length());
        const RichBlock current = block(paragraph);
        const RichBlock next = transform ? editing::sanitized(transform(current)) : current;
        if (next == current) continue;
        const std::string encoded = next.encoded();
        // Text typed at the end of the text continues in the new block.
        if (paragraph.end() == length()) typing.set(AttributeKey::vevuBlock, encoded);

        if (paragraph.empty() && paragraph.location == length()) {
            // The empty last line has no characters to carry the block; a list
            // needs a placeholder, which normalize() turns into the marker.
            if (next.isList()) {
                replace(paragraph, u"\t",
                        Attributes{{AttributeKey::vevuBlock, encoded}, {AttributeKey::vevuMarker, true}});
            }
            continue;
        }
        const TextRange whole{paragraph.location,
                              paragraph.length + editing::terminatorLength(*text_, paragraph.end())};
        addAttribute(AttributeKey::vevuBlock, encoded, whole);
        if (next.kind() == RichBlock::Kind::code) {
            for (const AttributeKey key : editing::markKeys()) removeAttribute(key, whole);
            removeAttribute(AttributeKey::link, whole);
        }
    }
    normalize();
    refreshTyping(true);
}

void RichEditor::toggle(RichBlockChoice choice) {
    clampSelection();
    const std::vector<TextRange> selected = paragraphs(selection);
    const bool on = std::all_of(selected.begin(), selected.end(),
                                [&](TextRange paragraph) { return editing::matches(block(paragraph), choice); });
    setBlocks(selected, [on, choice](const RichBlock& block) {
        return on ? RichBlock::paragraph() : editing::chosen(block, choice);
    });
}

bool RichEditor::indent() {
    clampSelection();
    const std::vector<TextRange> selected = paragraphs(selection);
    const TextRange first = selected.front();
    const std::size_t depth = editing::listDepth(block(first));
    if (depth == 0 || first.location == 0) return false;
    // At most one level deeper than the list paragraph above.
    if (editing::listDepth(block(paragraph(first.location - 1))) < depth) return false;
    setBlocks(selected, editing::indented);
    return true;
}

bool RichEditor::outdent() {
    clampSelection();
    const std::vector<TextRange> selected = paragraphs(selection);
    const bool anyList = std::any_of(selected.begin(), selected.end(),
                                     [&](TextRange paragraph) { return editing::listDepth(block(paragraph)) > 0; });
    if (!anyList) return false;
    setBlocks(selected, editing::outdented);
    return true;
}

void RichEditor::insertRule() {
    clampSelection();
    const TextRange paragraph = this->paragraph(selection.end());
    const RichBlock current = block(paragraph);
    const bool onlyMarkers = !paragraph.empty() && editing::everyCarries(*text_, AttributeKey::vevuMarker, paragraph);
    const bool hasContent = !paragraph.empty() && !onlyMarkers;

    AttributedText ruleLines(std::u16string(RichTextModel::ruleCharacter) + u"\n", blockAttributes(RichBlock::rule()));
    std::size_t caret = 0;
    if (hasContent || (onlyMarkers && current != RichBlock::paragraph())) {
        // After the whole paragraph, never at the caret inside it.
        AttributedText inserted(u"\n", blockAttributes(current));
        inserted.append(ruleLines);
        replace({paragraph.end(), 0}, inserted);
        caret = paragraph.end() + inserted.length();
    } else {
        replace(paragraph, ruleLines);
        caret = paragraph.location + ruleLines.length();
    }
    setCaret(caret);
    // The terminator after the caret now ends the empty line below the rule.
    if (caret < length()) addAttribute(AttributeKey::vevuBlock, RichBlock::paragraph().encoded(), {caret, 1});
    typing = blockAttributes(RichBlock::paragraph());
    normalize();
    refreshTyping(true);
}

}  // namespace vevu
