// The styling pass: how the editor text looks, derived from its model
// attributes alone (block, marks, list markers, links, tables). The editor
// text never holds a look; the look lives only in the mirror's formats, so a
// look left over from an earlier state cannot survive the next pass.
//
// Qt-free: sizes are pixels, colours are roles, and the results are values
// that the mirror turns into Qt formats.
#pragma once

#include "editor/ParagraphMetrics.hpp"
#include "editor/RunLook.hpp"
#include "editor/StyledText.hpp"
#include "richtext/AttributedText.hpp"
#include "richtext/Attributes.hpp"
#include "richtext/RichBlock.hpp"
#include "richtext/TextRange.hpp"

namespace vevu::RichStyle {

// Body text; every size below derives from it.
inline constexpr double baseSize = 15;
// One level of list nesting, and the tab interval of list items.
inline constexpr double listIndentStep = 24;
inline constexpr double largeHeadingFactor = 1.35;  // levels 1 and 2
inline constexpr double smallHeadingFactor = 1.15;  // levels 3 and above
// Monospaced text is this share of the size it replaces.
inline constexpr double codeFactor = 0.92;
// The alpha of the quaternary label colour behind code.
inline constexpr double codeBackgroundAlpha = 0.12;
inline constexpr double quoteIndentFactor = 0.6;
// Computed in double, as every indent is: just below 14.4.
inline constexpr double quoteIndent = listIndentStep * quoteIndentFactor;
// Space before a heading, as a share of the base size.
inline constexpr double headingSpacingFactor = 0.6;

// The metrics of a paragraph of `block` at base size `size`.
[[nodiscard]] ParagraphMetrics paragraphStyle(const RichBlock& block, double size);

// The look of a run with these model attributes in a paragraph of `block`.
[[nodiscard]] RunLook runAttributes(const Attributes& attributes, const RichBlock& block, double size);

// The attributes restricted to the model keys typed text carries: the block,
// the five marks and the unmodelled marks. Links, markers, tables, opaque
// parts and attachments are dropped.
[[nodiscard]] Attributes modelAttributes(const Attributes& attributes);

// The look of newly typed text with these model attributes, and the metrics
// of its block, at the base size.
struct TypingStyle {
    RunLook look;
    ParagraphMetrics metrics;
};
[[nodiscard]] TypingStyle styledAttributes(const Attributes& modelAttributes);

// The pass over the whole text at the base size. Its one change to the text:
// the `attachment` key is removed everywhere but in rule paragraphs and on
// table characters, which are the only characters drawn as objects.
[[nodiscard]] StyledText restyle(AttributedText& text);

// The same pass over the paragraphs of `span` alone, a stretch of whole
// paragraphs with their line ends (as paragraphsAround gives): what the
// whole pass gives for them.
[[nodiscard]] StyledText restyle(AttributedText& text, TextRange span);

// The whole paragraphs, line ends included, that a change of the characters
// or attributes of `changed` may restyle: those holding its ends and those
// between. A paragraph's look depends on its own characters alone, so every
// other paragraph keeps the look the last pass gave it.
[[nodiscard]] TextRange paragraphsAround(const AttributedText& text, TextRange changed);

}  // namespace vevu::RichStyle
