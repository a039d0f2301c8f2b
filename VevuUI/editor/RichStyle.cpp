/*
 * Turns a block and a run's model attributes into plain values: spacing and indents for the
 * paragraph, font traits and colour roles for the run. The two are derived apart, but both depend
 * on the block, so styledAttributes decodes it once and hands it to both. modelAttributes does a
 * filtering that styledAttributes does not do itself. No state is kept between calls.
 */
#include "editor/RichStyle.hpp"

#include "richtext/AttributeKey.hpp"
#include "richtext/RichMark.hpp"

namespace vevu::RichStyle {

namespace {

[[nodiscard]] double listDepth(const RichBlock& block) {
    const std::vector<RichListKind>* lists = block.lists();
    return lists ? static_cast<double>(lists->size()) : 0;
}

// A numbered list's marker: the innermost list is ordered.
[[nodiscard]] bool isNumberMarker(const RichBlock& block) {
    const std::vector<RichListKind>* lists = block.lists();
    return lists && !lists->empty() && lists->back().isOrdered();
}

}  // namespace

ParagraphMetrics paragraphStyle(const RichBlock& block, double size) {
    ParagraphMetrics metrics;  // line spacing 3, paragraph spacing 4
    switch (block.kind()) {
        case RichBlock::Kind::heading:
            metrics.paragraphSpacing = 2;
            // At the base size of 15 this is 9.
            metrics.spacingBefore = size * headingSpacingFactor;
            break;
        case RichBlock::Kind::item: {
            // Two nested lists give an indent of 48: the marker starts at 24, the text and its
            // wrapped lines at 48. With one list the marker starts at 0.
            const double indent = listIndentStep * listDepth(block);
            metrics.paragraphSpacing = 2;
            // The marker hangs one step left of the wrapped lines; the text
            // after its tab starts at the indent of the wrapped lines.
            metrics.firstLineIndent = indent - listIndentStep;
            metrics.headIndent = indent;
            metrics.tabStop = indent;
            break;
        }
        case RichBlock::Kind::more: {
            const double indent = listIndentStep * listDepth(block);
            metrics.paragraphSpacing = 2;
            // The first line takes the full indent too, which lines it up with an item's text at
            // the same depth rather than with its marker.
            metrics.firstLineIndent = indent;
            metrics.headIndent = indent;
            break;
        }
        case RichBlock::Kind::paragraph: break;
        case RichBlock::Kind::quote:
            metrics.firstLineIndent = quoteIndent;
            metrics.headIndent = quoteIndent;
            break;
        case RichBlock::Kind::code:
            metrics.lineSpacing = 1;
            metrics.paragraphSpacing = 0;
            metrics.firstLineIndent = 6;
            metrics.headIndent = 6;
            break;
        case RichBlock::Kind::rule:
            metrics.spacingBefore = 4;
            metrics.alignment = ParagraphAlignment::center;
            break;
    }
    return metrics;
}

RunLook runAttributes(const Attributes& attributes, const RichBlock& block, double size) {
    const bool marker = attributes.has(AttributeKey::vevuMarker);
    bool bold = attributes.has(AttributeKey::vevuBold);
    bool italic = attributes.has(AttributeKey::vevuItalic);
    // A code block makes each of its runs code, whatever marks they carry.
    const bool code = attributes.has(AttributeKey::vevuCode) || block.kind() == RichBlock::Kind::code;

    RunLook look;
    look.size = size;
    switch (block.kind()) {
        case RichBlock::Kind::heading:
            // Levels below 3, zero and negative ones too, get the larger size.
            look.size = size * (block.level() < 3 ? largeHeadingFactor : smallHeadingFactor);
            bold = true;
            break;
        case RichBlock::Kind::quote:
            look.color = ColorRole::secondaryLabel;
            italic = true;
            break;
        default: break;
    }
    // Comes after the switch so that it can undo the bold of a heading and the italic of a quote;
    // a heading's larger size stays.
    if (marker) {
        // A marker is never emphasised, whatever its paragraph forces.
        look.color = ColorRole::secondaryLabel;
        bold = false;
        italic = false;
    }
    if (code) {
        look.monospaced = true;
        // Scales the size the switch left, so code in a level 2 heading at 15 becomes 15 * 1.35 *
        // 0.92 = 18.63.
        look.size *= codeFactor;
    } else if (marker && isNumberMarker(block)) {
        // Unlike code, a number keeps its full size and gets no background.
        look.monospaced = true;  // numbers line up
    }
    look.semibold = bold;
    look.italic = italic;
    look.codeBackground = code;
    look.underline = attributes.has(AttributeKey::vevuUnderline);
    look.strike = attributes.has(AttributeKey::vevuStrike);
    return look;
}

Attributes modelAttributes(const Attributes& attributes) {
    Attributes model;
    const auto keep = [&](AttributeKey key) {
        // A key that is absent stays absent instead of being set to an empty value.
        if (const std::optional<AttributeValue>& value = attributes.get(key)) model.set(key, *value);
    };
    keep(AttributeKey::vevuBlock);
    keep(AttributeKey::vevuOtherMarks);
    for (const RichMark mark : RichMark::allCases) keep(mark.key());
    return model;
}

TypingStyle styledAttributes(const Attributes& model) {
    const RichBlock block = RichBlock::fromEncoded(model.string(AttributeKey::vevuBlock));
    return {runAttributes(model, block, baseSize), paragraphStyle(block, baseSize)};
}

}  // namespace vevu::RichStyle
