// Return and Backspace: continuing, splitting, leaving and undoing blocks.
#include "richtext/editor/BlockTransforms.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu {
namespace {

RichBlock plainParagraph(const RichBlock&) { return RichBlock::paragraph(); }
RichBlock codeBlock(const RichBlock&) { return RichBlock::code(); }

}  // namespace

bool RichEditor::handleReturn() {
    clampSelection();
    const TextRange paragraph = this->paragraph(selection.location);
    const RichBlock current = block(paragraph);
    const std::size_t start = contentStart(paragraph);
    const bool noContent = start >= paragraph.end();

    switch (current.kind()) {
        case RichBlock::Kind::item:
        case RichBlock::Kind::more:
            if (noContent && selection.empty()) {
                setBlocks({paragraph}, editing::leftByReturn);
            } else {
                // A new line inside a continuation paragraph starts an item too.
                splitParagraph(RichBlock::item(*current.lists()));
            }
            return true;
        case RichBlock::Kind::heading:
            if (!selection.empty() || selection.location != paragraph.end()) return false;
            splitParagraph(RichBlock::paragraph());
            return true;
        case RichBlock::Kind::quote:
        case RichBlock::Kind::code:
            // An empty line leaves the quote or the code block.
            if (!noContent || !selection.empty()) return false;
            setBlocks({paragraph}, plainParagraph);
            return true;
        case RichBlock::Kind::rule:
            if (selection.empty() && selection.location == paragraph.location && !paragraph.empty()) {
                // Splitting before the rule character would carry it into a
                // plain paragraph, where it is deleted as stray: open an
                // empty line above the rule instead.
                replace({paragraph.location, 0}, u"\n",
                        Attributes{{AttributeKey::vevuBlock, RichBlock::paragraph().encoded()}});
                normalize();
                refreshTyping(true);
            } else {
                splitParagraph(RichBlock::paragraph());
            }
            return true;
        case RichBlock::Kind::paragraph: break;
    }
    const TextRange content{start, paragraph.end() - start};
    if (!text_->hasCharacters(content, u"```") || selection.location != paragraph.end()) return false;
    erase(content);
    setCaret(start);
    setBlocks({this->paragraph(start)}, codeBlock);
    return true;
}

void RichEditor::splitParagraph(const RichBlock& block) {
    clampSelection();
    const RichBlock next = editing::sanitized(block);
    const std::string encoded = next.encoded();
    Attributes lineBreak = typing;
    lineBreak.set(AttributeKey::vevuBlock, encoded);
    lineBreak.remove(AttributeKey::link);
    const std::size_t at = selection.location;
    replace(selection, u"\n", lineBreak);
    // After the break, also when a selection was replaced.
    setCaret(at + 1);

    const editing::ParagraphSpan span = editing::paragraphSpan(*text_, at + 1);
    if (span.withTerminator().empty()) {
        // The new paragraph is the empty end of the text.
        typing.set(AttributeKey::vevuBlock, encoded);
        if (next.isList()) {
            replace({at + 1, 0}, u"\t",
                    Attributes{{AttributeKey::vevuBlock, encoded}, {AttributeKey::vevuMarker, true}});
        }
    } else {
        // Text carried over from the split never keeps marker attributes.
        addAttribute(AttributeKey::vevuBlock, encoded, span.withTerminator());
        removeAttribute(AttributeKey::vevuMarker, span.withTerminator());
    }
    normalize();
    refreshTyping(true);
}

bool RichEditor::handleBackspace() {
    clampSelection();
    if (!selection.empty()) return false;
    const TextRange paragraph = this->paragraph(selection.location);
    if (selection.location != contentStart(paragraph)) return false;
    const RichBlock current = block(paragraph);
    switch (current.kind()) {
        case RichBlock::Kind::paragraph:
        case RichBlock::Kind::rule:
        case RichBlock::Kind::more:
            // The view deletes backwards, joining the lines.
            return false;
        case RichBlock::Kind::heading:
        case RichBlock::Kind::quote:
        case RichBlock::Kind::code:
        case RichBlock::Kind::item: break;
    }
    setBlocks({paragraph}, editing::undoneByBackspace);
    return true;
}

}  // namespace vevu
