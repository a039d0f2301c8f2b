// The styling pass (RichStyle::restyle): over the whole editor text, or over
// the paragraphs around a change.
#include <utility>

#include "editor/RichStyle.hpp"
#include "richtext/AttributeKey.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu::RichStyle {

namespace {

// Adds a run, merged into the one before it when the look and link agree
// (runs that differ only in keys without a look, such as unmodelled marks).
void appendRun(std::vector<StyledRun>& runs, std::size_t offset, std::size_t length, RunLook look,
               const std::string* link) {
    if (!runs.empty()) {
        StyledRun& last = runs.back();
        const bool sameLink = link ? (last.link && *last.link == *link) : !last.link;
        if (last.look == look && sameLink) {
            last.length += length;
            return;
        }
    }
    runs.push_back({offset, length, look, link ? std::optional<std::string>(*link) : std::nullopt});
}

// One table object per table character of the paragraph's content. A table
// run without its JSON text stands for nothing and is left alone.
void addTables(const AttributedText& text, TextRange content, StyledParagraph& paragraph) {
    for (const AttributeValueRun& run : text.runs(AttributeKey::vevuTable, content)) {
        if (!run.value) continue;
        const std::string* source = text.stringAttribute(AttributeKey::vevuOpaqueBlock, run.range.location);
        if (!source) continue;
        for (std::size_t at = run.range.location; at < run.range.end(); ++at) {
            paragraph.objects.push_back({at - content.location, StyledObjectKind::table, *source});
        }
    }
}

struct ParagraphPass {
    StyledParagraph styled;
    // Ranges whose stray attachment key the pass removes.
    std::vector<TextRange> strayAttachments;
};

ParagraphPass styleParagraph(const AttributedText& text, TextRange content) {
    ParagraphPass pass;
    StyledParagraph& styled = pass.styled;
    const bool hasLineEnd = content.end() < text.length();
    styled.range = {content.location, content.length + (hasLineEnd ? 1 : 0)};

    const RichBlock block = RichBlock::fromEncoded(text.stringAttribute(AttributeKey::vevuBlock, content.location));
    const bool isRule = block.kind() == RichBlock::Kind::rule;
    styled.metrics = paragraphStyle(block, baseSize);

    bool hasTable = false;
    for (const AttributeRun& run : text.runs(styled.range)) {
        const Attributes& attributes = *run.attributes;
        appendRun(styled.runs, run.range.location - content.location, run.range.length,
                  runAttributes(attributes, block, baseSize), attributes.string(AttributeKey::link));
        const bool table = attributes.has(AttributeKey::vevuTable);
        hasTable = hasTable || table;
        if (!isRule && !table && attributes.has(AttributeKey::attachment)) {
            pass.strayAttachments.push_back(run.range);
        }
    }
    if (hasTable) addTables(text, content, styled);
    if (isRule && content.length > 0) styled.objects.push_back({0, StyledObjectKind::rule, {}});
    return pass;
}

}  // namespace

StyledText restyle(AttributedText& text) { return restyle(text, {0, text.length()}); }

StyledText restyle(AttributedText& text, TextRange span) {
    StyledText result;
    std::vector<TextRange> strayAttachments;
    const TextRange whole = span.clamped(text.length());
    std::size_t position = whole.location;
    while (position < whole.end()) {
        const editing::ParagraphSpan paragraph = editing::paragraphSpan(text, position);
        // Only an empty last paragraph has nothing to style.
        if (!paragraph.range.empty() || paragraph.range.end() < text.length()) {
            ParagraphPass pass = styleParagraph(text, paragraph.range);
            result.paragraphs.push_back(std::move(pass.styled));
            strayAttachments.insert(strayAttachments.end(), pass.strayAttachments.begin(), pass.strayAttachments.end());
        }
        if (paragraph.terminatorLength == 0) break;
        position = paragraph.next();
    }
    // Only attributes change, so every range found above stays valid.
    for (const TextRange& range : strayAttachments) text.removeAttribute(AttributeKey::attachment, range);
    result.strippedAttachments = std::move(strayAttachments);
    return result;
}

TextRange paragraphsAround(const AttributedText& text, TextRange changed) {
    const TextRange stretch = changed.clamped(text.length());
    // The paragraph holding a position on a line end is the one it ends, so
    // a stretch that took or lost a line end reaches the paragraph before.
    const std::size_t start = editing::paragraphSpan(text, stretch.location).range.location;
    const std::size_t end = editing::paragraphSpan(text, stretch.end()).next();
    return {start, end - start};
}

}  // namespace vevu::RichStyle
