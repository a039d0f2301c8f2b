/*
 * Checks the style rules on their own, with blocks and attributes built by hand and no text to
 * pass over. One table holds the paragraph metrics expected for a block, another the look expected
 * for a block together with its marks. The last test covers typing: attributes taken from the text
 * are first cut down to those that new characters may inherit, and the result is then turned into
 * a look and metrics. Sizes start from the base size 15, except in one check that uses 20 to show
 * that heading spacing scales.
 */
#include "editor/RichStyle.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/AttributeKey.hpp"
#include "richtext/RichBlock.hpp"

using namespace vevu;

namespace {

const RichListKind bullet = RichListKind::bullet();
const RichListKind numbered = RichListKind::ordered(1);

// Sets each key to true, which suits marks and markers. A link needs a string value, so the link
// case builds its attributes directly.
Attributes flags(std::initializer_list<AttributeKey> keys) {
    Attributes attributes;
    for (const AttributeKey key : keys) attributes.set(key, true);
    return attributes;
}

}  // namespace

TEST(RichStyleMetrics, EachBlockHasItsSpacingIndentsAndTabStop) {
    struct Case {
        const char* name;
        RichBlock block;
        // The third value is the space before, the fourth and fifth are the indents and the sixth
        // is the tab stop.
        ParagraphMetrics expected;
    };
    // List indents grow by 24 a level: an item at depth 2 has 24 and 48 with its tab stop at 48. A
    // "more" block at that depth has 48 for both and no tab stop, so it lines up with the item's
    // text. Headings 1 and 5 share one set of metrics, so the level matters only for the look.
    const Case cases[] = {
        {"paragraph", RichBlock::paragraph(), {3, 4, 0, 0, 0, std::nullopt, ParagraphAlignment::natural}},
        {"heading 1", RichBlock::heading(1), {3, 2, 9, 0, 0, std::nullopt, ParagraphAlignment::natural}},
        {"heading 5", RichBlock::heading(5), {3, 2, 9, 0, 0, std::nullopt, ParagraphAlignment::natural}},
        {"item", RichBlock::item({bullet}), {3, 2, 0, 0, 24, 24, ParagraphAlignment::natural}},
        {"nested item", RichBlock::item({bullet, numbered}), {3, 2, 0, 24, 48, 48, ParagraphAlignment::natural}},
        {"more", RichBlock::more({bullet, bullet}), {3, 2, 0, 48, 48, std::nullopt, ParagraphAlignment::natural}},
        {"quote", RichBlock::quote(), {3, 4, 0, 24 * 0.6, 24 * 0.6, std::nullopt, ParagraphAlignment::natural}},
        {"code", RichBlock::code(), {1, 0, 0, 6, 6, std::nullopt, ParagraphAlignment::natural}},
        {"rule", RichBlock::rule(), {3, 4, 4, 0, 0, std::nullopt, ParagraphAlignment::center}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichStyle::paragraphStyle(c.block, RichStyle::baseSize), c.expected) << c.name;
    }
    // The quote's indent is the double product, which is not the literal.
    EXPECT_EQ(RichStyle::quoteIndent, 24 * 0.6);
    // Shows that the product falls just below 14.4 in double arithmetic. That is why the expected
    // metrics above spell out 24 * 0.6; the literal would not compare equal.
    EXPECT_LT(RichStyle::quoteIndent, 14.4);
    // The space before a heading is 0.6 of the base size: 9 at 15 in the table above, 12 at 20
    // here.
    EXPECT_EQ(RichStyle::paragraphStyle(RichBlock::heading(2), 20).spacingBefore, 12);
}

TEST(RichStyleLooks, SizesWeightsSlantsAndColoursFollowBlockMarksAndMarkers) {
    struct Case {
        const char* name;
        Attributes attributes;
        RichBlock block;
        // The products are written in the order size, heading factor, code factor, since rounding
        // can differ when the order of multiplication changes.
        RunLook expected;
    };
    using K = AttributeKey;
    // Primary colour, used by everything in the table except quotes and markers. Code and links
    // keep it too; a link's address is no part of the look.
    const ColorRole label = ColorRole::label;
    // A quote brings this colour and the slant by itself, so a bold mark only adds weight. A
    // marker has the colour as well but drops bold and italic. The innermost list kind decides its
    // font: a number inside a bullet list is monospaced, a bullet inside a numbered list is not,
    // and neither gets the code size or background.
    const ColorRole secondary = ColorRole::secondaryLabel;
    // size, semibold, italic, monospaced, colour, code background, underline, strike
    const Case cases[] = {
        {"body", {}, RichBlock::paragraph(), {15, false, false, false, label, false, false, false}},
        {"heading 1", {}, RichBlock::heading(1), {20.25, true, false, false, label, false, false, false}},
        {"heading 2", {}, RichBlock::heading(2), {20.25, true, false, false, label, false, false, false}},
        {"heading 3", {}, RichBlock::heading(3), {15 * 1.15, true, false, false, label, false, false, false}},
        {"heading 6", {}, RichBlock::heading(6), {15 * 1.15, true, false, false, label, false, false, false}},
        {"heading 0 counts as large",
         {},
         RichBlock::heading(0),
         {20.25, true, false, false, label, false, false, false}},
        {"italic in heading",
         flags({K::vevuItalic}),
         RichBlock::heading(1),
         {20.25, true, true, false, label, false, false, false}},
        {"inline code",
         flags({K::vevuCode}),
         RichBlock::paragraph(),
         {15 * 0.92, false, false, true, label, true, false, false}},
        {"code block", {}, RichBlock::code(), {15 * 0.92, false, false, true, label, true, false, false}},
        {"code in heading 2",
         flags({K::vevuCode}),
         RichBlock::heading(2),
         {15 * 1.35 * 0.92, true, false, true, label, true, false, false}},
        {"code in heading 4",
         flags({K::vevuCode}),
         RichBlock::heading(4),
         {15 * 1.15 * 0.92, true, false, true, label, true, false, false}},
        {"bold in quote",
         flags({K::vevuBold}),
         RichBlock::quote(),
         {15, true, true, false, secondary, false, false, false}},
        {"bullet marker",
         flags({K::vevuMarker}),
         RichBlock::item({numbered, bullet}),
         {15, false, false, false, secondary, false, false, false}},
        {"number marker",
         flags({K::vevuMarker, K::vevuBold}),
         RichBlock::item({bullet, numbered}),
         {15, false, false, true, secondary, false, false, false}},
        {"a marker ignores its marks",
         flags({K::vevuMarker, K::vevuItalic}),
         RichBlock::item({bullet}),
         {15, false, false, false, secondary, false, false, false}},
        {"marker outside a list",
         flags({K::vevuMarker}),
         RichBlock::paragraph(),
         {15, false, false, false, secondary, false, false, false}},
        {"underline and strike",
         flags({K::vevuUnderline, K::vevuStrike}),
         RichBlock::paragraph(),
         {15, false, false, false, label, false, true, true}},
        {"link without marks",
         Attributes{{K::link, std::string("https://a.example")}},
         RichBlock::paragraph(),
         {15, false, false, false, label, false, false, false}},
    };
    for (const Case& c : cases) {
        const RunLook look = RichStyle::runAttributes(c.attributes, c.block, RichStyle::baseSize);
        EXPECT_EQ(look, c.expected) << c.name;
    }
    // Levels up to 2, 0 included, use the factor 1.35, and the deeper ones 1.15: 15 * 1.15 =
    // 17.25.
    EXPECT_DOUBLE_EQ(RichStyle::runAttributes({}, RichBlock::heading(1), 15).size, 20.25);
    EXPECT_DOUBLE_EQ(RichStyle::runAttributes({}, RichBlock::heading(3), 15).size, 17.25);
    // Code multiplies the heading size by 0.92 rather than replacing it: 20.25 * 0.92 = 18.63. The
    // decimal literal may differ from the product in its last bits, hence the tolerance.
    EXPECT_NEAR(RichStyle::runAttributes(flags({K::vevuCode}), RichBlock::heading(1), 15).size, 18.63, 1e-9);
    EXPECT_NEAR(RichStyle::runAttributes(flags({K::vevuCode}), RichBlock::heading(3), 15).size, 15.87, 1e-9);
    EXPECT_NEAR(RichStyle::runAttributes({}, RichBlock::code(), 15).size, 13.8, 1e-9);
}

TEST(RichStyleTyping, TypingKeepsOnlyModelKeysAndLooksLikeItsBlock) {
    // A mix of what typing should carry on and what belongs to particular characters: a marker, a
    // link, a table, opaque content and an attachment. If typed characters inherited those, plain
    // text would pass for a table or a list marker.
    const Attributes fromText{{AttributeKey::vevuBold, true},
                              {AttributeKey::vevuBlock, std::string("q")},
                              {AttributeKey::vevuOtherMarks, std::string("[{\"type\":\"highlight\"}]")},
                              {AttributeKey::vevuMarker, true},
                              {AttributeKey::link, std::string("https://a.example")},
                              {AttributeKey::vevuTable, true},
                              {AttributeKey::vevuOpaqueBlock, std::string("{}")},
                              {AttributeKey::vevuOpaqueInline, std::string("{}")},
                              {AttributeKey::attachment, true}};
    // Only the bold mark, the block and the other marks come through, and their values stay
    // unchanged, the JSON string included.
    const Attributes model = RichStyle::modelAttributes(fromText);
    const Attributes expected{{AttributeKey::vevuBold, true},
                              {AttributeKey::vevuBlock, std::string("q")},
                              {AttributeKey::vevuOtherMarks, std::string("[{\"type\":\"highlight\"}]")}};
    EXPECT_EQ(model, expected);

    // The five plain marks are checked together, as the mix above contains only bold.
    const Attributes allMarks =
        RichStyle::modelAttributes(flags({AttributeKey::vevuBold, AttributeKey::vevuItalic, AttributeKey::vevuUnderline,
                                          AttributeKey::vevuStrike, AttributeKey::vevuCode}));
    EXPECT_EQ(allMarks, flags({AttributeKey::vevuBold, AttributeKey::vevuItalic, AttributeKey::vevuUnderline,
                               AttributeKey::vevuStrike, AttributeKey::vevuCode}));

    // With no block given, the style is that of a paragraph at the base size 15.
    const RichStyle::TypingStyle bold = RichStyle::styledAttributes(flags({AttributeKey::vevuBold}));
    EXPECT_EQ(bold.look, (RunLook{15, true, false, false, ColorRole::label, false, false, false}));
    EXPECT_EQ(bold.metrics, RichStyle::paragraphStyle(RichBlock::paragraph(), 15));

    // Uses the reduced attributes from above, as typing would. The block "q" brings the slant, the
    // secondary colour and the quote's metrics, and the bold mark adds the weight.
    const RichStyle::TypingStyle quoted = RichStyle::styledAttributes(model);
    EXPECT_EQ(quoted.look, (RunLook{15, true, true, false, ColorRole::secondaryLabel, false, false, false}));
    EXPECT_EQ(quoted.metrics, RichStyle::paragraphStyle(RichBlock::quote(), 15));
}
