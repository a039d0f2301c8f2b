// normalize(): the repair pass that restores the text's conventions after any
// change. One walk over the paragraphs; characters are written only where a
// marker, a break or a stray character differs from what is required, and
// deleted from a paragraph's end backwards so earlier positions stay valid.
#include <string_view>

#include "richtext/RichTextCharacters.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu {
namespace {

bool isAttachment(const Attributes& attributes) {
    return attributes.has(AttributeKey::vevuOpaqueInline) || attributes.has(AttributeKey::vevuOpaqueBlock) ||
           attributes.has(AttributeKey::attachment);
}

// Positions of U+FFFC in `range`, last first.
std::vector<std::size_t> objectCharactersBackwards(std::u16string_view text, TextRange range) {
    std::vector<std::size_t> found;
    for (std::size_t i = range.end(); i > range.location; --i) {
        if (text[i - 1] == RichTextModel::ruleUnit) found.push_back(i - 1);
    }
    return found;
}

}  // namespace

void RichEditor::normalize() {
    clampSelection();
    ListNumbering numbering;
    std::size_t position = 0;
    while (true) {
        const editing::ParagraphSpan span = editing::paragraphSpan(text_->string(), position);
        TextRange paragraph = span.range;
        // The empty last line has no characters to repair.
        if (paragraph.empty() && paragraph.location == length()) break;
        RichBlock block = this->block(paragraph);
        const std::string encoded = block.encoded();
        const editing::ParagraphSurvey survey =
            editing::surveyParagraph(*text_, paragraph, span.terminatorLength, encoded);
        // A split moves the rest of the paragraph on: look at it again.
        if (isolateTable(paragraph, encoded, survey)) continue;

        if (block.kind() == RichBlock::Kind::item && !block.lists()->empty()) {
            numberItem(paragraph, block, encoded, numbering, survey);
        } else {
            if (block.kind() == RichBlock::Kind::more) {
                numbering.cutTo(block.lists()->size());
            } else {
                numbering.clear();
            }
            if (survey.anyMarker(paragraph)) deleteMarkerCharacters(paragraph);
        }
        const bool demoted = deleteStrayObjects(paragraph, block);
        if (demoted) block = RichBlock::paragraph();
        if (demoted || !survey.blockInPlace || (block.kind() == RichBlock::Kind::code && survey.anyMark)) {
            restamp(paragraph, span.terminatorLength, block);
        }

        const std::size_t next = paragraph.end() + span.terminatorLength;
        if (next >= length() || (paragraph.empty() && span.terminatorLength == 0)) break;
        position = next;
    }
    selection = snapped(selection);
}

// A table character must stand alone in its paragraph: break the line before
// it, or after it when it opens the content. True when a break went in.
bool RichEditor::isolateTable(TextRange paragraph, const std::string& encodedBlock,
                              const editing::ParagraphSurvey& survey) {
    const std::size_t start = survey.contentStart;
    if (!survey.firstTable || paragraph.end() - start <= 1) return false;
    const std::size_t table = *survey.firstTable;
    const std::size_t at = table != start ? table : table + 1;
    text_->insert(at, std::u16string_view(u"\n"), Attributes{{AttributeKey::vevuBlock, encodedBlock}});
    changedCharacters = true;
    // A caret right at the break stays on the first line.
    if (!(selection.empty() && selection.location == at)) {
        const auto moved = [at](std::size_t p) { return p >= at ? p + 1 : p; };
        const std::size_t movedStart = moved(selection.location);
        selection = {movedStart, moved(selection.end()) - movedStart};
    }
    return true;
}

void RichEditor::numberItem(TextRange& paragraph, const RichBlock& block, const std::string& encodedBlock,
                            ListNumbering& numbering, const editing::ParagraphSurvey& survey) {
    const std::vector<RichListKind>& levels = *block.lists();
    const std::u16string expected = marker(levels, numbering.nextItem(levels));
    const TextRange current{paragraph.location, survey.contentStart - paragraph.location};
    bool styledMarker = survey.styledMarker;
    if (text_->characters(current) != expected) {
        replace(current, expected,
                Attributes{{AttributeKey::vevuBlock, encodedBlock}, {AttributeKey::vevuMarker, true}});
        paragraph.length = paragraph.length - current.length + expected.size();
        styledMarker = false;
    }
    const TextRange markerRun{paragraph.location, expected.size()};
    if (survey.markerInContent) {
        text_->removeAttribute(AttributeKey::vevuMarker, {markerRun.end(), paragraph.end() - markerRun.end()});
    }
    if (styledMarker) {
        for (const AttributeKey key : editing::markKeys()) text_->removeAttribute(key, markerRun);
        text_->removeAttribute(AttributeKey::link, markerRun);
    }
}

void RichEditor::deleteMarkerCharacters(TextRange& paragraph) {
    const std::vector<TextRange> stretches = editing::stretchesCarrying(*text_, AttributeKey::vevuMarker, paragraph);
    for (auto stretch = stretches.rbegin(); stretch != stretches.rend(); ++stretch) {
        erase(*stretch);
        paragraph.length -= stretch->length;
    }
}

// A rule paragraph is exactly one U+FFFC (anything else makes it a plain
// paragraph without its U+FFFC); elsewhere a U+FFFC must stand for an
// attachment. True when a rule paragraph was demoted.
bool RichEditor::deleteStrayObjects(TextRange& paragraph, const RichBlock& block) {
    const bool isRule = block.kind() == RichBlock::Kind::rule;
    if (isRule && text_->characters(paragraph) == RichTextModel::ruleCharacter) return false;
    for (const std::size_t at : objectCharactersBackwards(text_->string(), paragraph)) {
        if (isRule || !isAttachment(text_->attributes(at))) {
            erase({at, 1});
            --paragraph.length;
        }
    }
    return isRule;
}

void RichEditor::restamp(TextRange paragraph, std::size_t terminatorLength, const RichBlock& block) {
    const TextRange whole{paragraph.location, paragraph.length + terminatorLength};
    editing::setWhereDifferent(*text_, AttributeKey::vevuBlock, block.encoded(), whole);
    if (block.kind() == RichBlock::Kind::code) {
        for (const AttributeKey key : editing::markKeys()) editing::removeWherePresent(*text_, key, whole);
    }
}

}  // namespace vevu
