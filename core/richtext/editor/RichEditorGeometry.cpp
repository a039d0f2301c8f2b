// The paragraph geometry every operation shares: paragraphs, content
// positions, links, and keeping the selection in step with replacements.
#include <algorithm>
#include <utility>

#include "richtext/ParagraphRange.hpp"
#include "richtext/RichTextCharacters.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu {

// The editor keeps only a pointer to the caller's text and edits it in place, so that text must
// outlive the editor.
RichEditor::RichEditor(AttributedText& text, TextRange initialSelection, Attributes typingAttributes)
    : selection(initialSelection), typing(std::move(typingAttributes)), text_(&text) {}

// Ranges leave out their terminators, and even an empty text yields one range. For "a\n" the
// result is {0, 1} and the empty {2, 0}.
std::vector<TextRange> RichEditor::paragraphRanges(std::u16string_view text) {
    std::vector<TextRange> ranges;
    std::size_t position = 0;
    while (true) {
        // Only the last paragraph has no terminator; after a final terminator
        // that is the empty paragraph at the end.
        const editing::ParagraphSpan span = editing::paragraphSpan(text, position);
        ranges.push_back(span.range);
        if (span.terminatorLength == 0) return ranges;
        position = span.next();
    }
}

TextRange RichEditor::paragraph(std::size_t position) const { return editing::paragraphSpan(*text_, position).range; }

// The result is never empty, which lets indent() call front() on it. A range that ends where a
// paragraph starts does not take that paragraph in: in "ab\ncd" the range {0, 3} finds only {0,
// 2}, because the next position, 3, has reached the end of the range.
std::vector<TextRange> RichEditor::paragraphs(TextRange range) const {
    const TextRange r = range.clamped(length());
    std::vector<TextRange> found;
    std::size_t position = r.location;
    while (true) {
        const editing::ParagraphSpan span = editing::paragraphSpan(*text_, position);
        found.push_back(span.range);
        // Past the whole terminator: a "\r\n" must not lead back into the
        // same paragraph.
        position = span.range.end() + std::max<std::size_t>(span.terminatorLength, 1);
        if (r.empty() || position >= r.end() || position > length()) break;
    }
    return found;
}

// Skips the leading marker runs. A range that is empty or holds only markers gives its own end,
// and handleReturn() relies on this to recognise a paragraph without content.
std::size_t RichEditor::contentStart(TextRange range) const {
    const TextRange r = range.clamped(length());
    std::size_t start = r.end();
    editing::forEachRun(*text_, r, [&](TextRange run, const Attributes& attributes) {
        if (attributes.has(AttributeKey::vevuMarker)) return true;
        start = run.location;
        return false;
    });
    return start;
}

// The first character speaks for the whole paragraph; for an empty line that is its terminator.
// The empty last line has no character at all, so its block lives in the typing attributes.
RichBlock RichEditor::block(TextRange paragraph) const {
    if (paragraph.location < length()) {
        return RichBlock::fromEncoded(text_->stringAttribute(AttributeKey::vevuBlock, paragraph.location));
    }
    return RichBlock::fromEncoded(typing.string(AttributeKey::vevuBlock));
}

std::vector<std::size_t> RichEditor::contentPositions(TextRange range) const {
    std::vector<std::size_t> positions;
    editing::forEachRun(*text_, range, [&](TextRange run, const Attributes& attributes) {
        if (attributes.has(AttributeKey::vevuMarker)) return true;
        if (RichBlock::fromEncoded(attributes.string(AttributeKey::vevuBlock)).kind() == RichBlock::Kind::rule) {
            return true;
        }
        for (std::size_t i = run.location; i < run.end(); ++i) {
            if (!isParagraphTerminator(text_->unit(i))) positions.push_back(i);
        }
        return true;
    });
    return positions;
}

// The character after the position is tried first, then the one before it. A caret just behind a
// link therefore still belongs to it, and between two touching links the later one wins.
std::optional<TextRange> RichEditor::linkRange(std::size_t position) const {
    const auto linkRunAt = [this](std::size_t at) -> std::optional<TextRange> {
        if (at >= length() || !text_->attributes(at).has(AttributeKey::link)) return std::nullopt;
        return text_->attributeAt(AttributeKey::link, at).range;
    };
    if (const auto run = linkRunAt(position)) return run;
    if (position > 0) return linkRunAt(position - 1);
    return std::nullopt;
}

std::size_t RichEditor::remappedPosition(std::size_t position, TextRange replaced, std::size_t insertedLength) {
    // An insertion right at the position pushes it behind the new text. This test has to come
    // first, as the next one would leave the position in front.
    if (replaced.empty() && position == replaced.location) return position + insertedLength;
    if (position <= replaced.location) return position;
    if (position >= replaced.end()) return position - replaced.length + insertedLength;
    // A position inside the replaced text moves to the end of the replacement. With {2, 3}
    // replaced by one character, 3 becomes 3, while 6, behind the range, becomes 4.
    return replaced.location + insertedLength;
}

// The selection and the range are clamped against the old length, so this must happen before the
// text changes. Going through here, and not straight to the text, keeps the selection and both
// change records in step.
void RichEditor::replace(TextRange range, const AttributedText& replacement) {
    clampSelection();
    const TextRange r = range.clamped(length());
    text_->replace(r, replacement);
    unsettled.replaced(r, replacement.length());
    edited.replaced(r, replacement.length());
    changedCharacters = true;
    // Replacing exactly the selected text leaves the replacement selected: {2, 3} replaced by one
    // character gives {2, 1}. Commands that want a caret must set it afterwards.
    const std::size_t start = remappedPosition(selection.location, r, replacement.length());
    const std::size_t end = remappedPosition(selection.end(), r, replacement.length());
    selection = {start, std::max(start, end) - start};
}

void RichEditor::replace(TextRange range, std::u16string_view characters, const Attributes& attributes) {
    replace(range, AttributedText(std::u16string(characters), attributes));
}

void RichEditor::erase(TextRange range) { replace(range, AttributedText()); }

// Restyling moves no characters, so the selection stays as it is and changedCharacters is not set;
// only the two change records learn of the range.
void RichEditor::addAttribute(AttributeKey key, const AttributeValue& value, TextRange range) {
    text_->addAttribute(key, value, range);
    unsettled.restyled(range.clamped(length()));
    edited.restyled(range.clamped(length()));
}

void RichEditor::removeAttribute(AttributeKey key, TextRange range) {
    text_->removeAttribute(key, range);
    unsettled.restyled(range.clamped(length()));
    edited.restyled(range.clamped(length()));
}

// Moves each end that lies within a leading marker forward to the content, and no end backwards.
// With a marker at 0, {0, 3} becomes {1, 2}. The selection itself is not changed here.
TextRange RichEditor::snapped(TextRange range) const {
    const auto snap = [this](std::size_t position) {
        const std::size_t at = std::min(position, length());
        return std::max(contentStart(paragraph(at)), at);
    };
    const TextRange r = range.clamped(length());
    const std::size_t start = snap(r.location);
    const std::size_t end = snap(r.end());
    return {start, std::max(start, end) - start};
}

}  // namespace vevu
