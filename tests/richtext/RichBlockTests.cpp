/*
 * Pins the text form of rich-text blocks, the raw names of the inline marks and the mapping
 * between attribute keys and their names. Block tests go both ways: a table of encoded texts is
 * read with fromEncoded, and a table of blocks is written with encoded() and read back. Malformed
 * text is not reported as an error but comes out as a plain paragraph. The bullet and
 * ordered(start) helpers at the top build the list paths that the block tests share.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "richtext/RichBlock.hpp"
#include "richtext/RichMark.hpp"

namespace {
using vevu::RichBlock;
using vevu::RichListKind;
using vevu::RichMark;

const RichListKind b = RichListKind::bullet();
RichListKind o(std::int64_t start) { return RichListKind::ordered(start); }

TEST(RichBlock, ReadsEncodedForms) {
    struct Case {
        // No value stands for a block with no encoding at all, kept apart from the empty string;
        // both must read as a paragraph.
        std::optional<std::string> encoded;
        RichBlock expected;
    };
    // Numbers take one optional sign and must fill the rest of the text, so "h+2" reads as 2 while
    // "h+-2" and "h2 " fall back to a paragraph. List paths are more forgiving: in
    // "i:b.o99999999999999999999.x" the overflowing start and the unknown x are dropped and the
    // bullet stays, but a path left with no valid part makes the whole block a paragraph.
    const std::vector<Case> cases = {
        {std::nullopt, RichBlock::paragraph()},
        {"p", RichBlock::paragraph()},
        {"", RichBlock::paragraph()},
        {"x", RichBlock::paragraph()},
        {"q", RichBlock::quote()},
        {"c", RichBlock::code()},
        {"r", RichBlock::rule()},
        {"qq", RichBlock::paragraph()},
        {"h2", RichBlock::heading(2)},
        {"h0", RichBlock::heading(0)},
        {"h-1", RichBlock::heading(-1)},
        {"h+2", RichBlock::heading(2)},
        {"h-9223372036854775808", RichBlock::heading(INT64_MIN)},
        {"h9223372036854775807", RichBlock::heading(INT64_MAX)},
        {"h9223372036854775808", RichBlock::paragraph()},  // overflow
        {"h99999999999999999999999", RichBlock::paragraph()},
        {"h", RichBlock::paragraph()},
        {"hx", RichBlock::paragraph()},
        {"h+", RichBlock::paragraph()},
        {"h+-2", RichBlock::paragraph()},
        {"h 2", RichBlock::paragraph()},
        {"h2 ", RichBlock::paragraph()},
        {"h\u0662", RichBlock::paragraph()},  // an Arabic-Indic digit is no decimal digit here
        {"i:b", RichBlock::item({b})},
        {"i:b.o3", RichBlock::item({b, o(3)})},
        {"m:b.o3", RichBlock::more({b, o(3)})},
        {"i:o1.b", RichBlock::item({o(1), b})},
        {"i:b..o2", RichBlock::item({b, o(2)})},
        {"i:.b.", RichBlock::item({b})},
        {"i:o-4", RichBlock::item({o(-4)})},
        {"i:o+4", RichBlock::item({o(4)})},
        {"i:b.o99999999999999999999.x", RichBlock::item({b})},
        {"i:", RichBlock::paragraph()},
        {"i:x.y", RichBlock::paragraph()},
        {"m:o", RichBlock::paragraph()},
        {"i:B", RichBlock::paragraph()},
        {"x:b", RichBlock::paragraph()},
        {"i", RichBlock::paragraph()},
    };
    for (const Case& c : cases) {
        const auto text = c.encoded ? std::optional<std::string_view>(*c.encoded) : std::nullopt;
        EXPECT_EQ(RichBlock::fromEncoded(text), c.expected) << (c.encoded ? *c.encoded : "(none)");
    }
    // The cast types the null as a string pointer, so the call goes through a pointer argument
    // instead of an optional view.
    EXPECT_EQ(RichBlock::fromEncoded(static_cast<const std::string*>(nullptr)), RichBlock::paragraph());
}

TEST(RichBlock, EncodesAndReadsBackEveryBlockButAnEmptyPath) {
    const std::vector<std::pair<RichBlock, std::string>> cases = {
        {RichBlock::paragraph(), "p"},
        {RichBlock::heading(2), "h2"},
        {RichBlock::heading(-7), "h-7"},
        {RichBlock::heading(INT64_MIN), "h-9223372036854775808"},
        {RichBlock::quote(), "q"},
        {RichBlock::code(), "c"},
        {RichBlock::rule(), "r"},
        {RichBlock::item({b}), "i:b"},
        {RichBlock::item({b, o(3)}), "i:b.o3"},
        {RichBlock::more({b, o(3)}), "m:b.o3"},
        {RichBlock::more({o(-2), b, b}), "m:o-2.b.b"},
    };
    for (const auto& [block, encoded] : cases) {
        EXPECT_EQ(block.encoded(), encoded);
        EXPECT_EQ(RichBlock::fromEncoded(std::string_view(encoded)), block) << encoded;
    }
    // An item with no list kinds is the exception to the round trip: it writes "i:", which reads
    // back as a paragraph.
    EXPECT_EQ(RichBlock::item({}).encoded(), "i:");
    EXPECT_EQ(RichBlock::fromEncoded(std::string_view("i:")), RichBlock::paragraph());
}

TEST(RichBlock, EqualityAndHashingFollowCaseAndPayload) {
    EXPECT_NE(RichBlock::item({b}), RichBlock::more({b}));
    EXPECT_NE(RichBlock::item({o(1)}), RichBlock::item({o(2)}));
    EXPECT_NE(RichBlock::heading(2), RichBlock::heading(3));
    EXPECT_EQ(o(3), o(3));
    // An ordered list starting at 0 must not compare equal to a bullet.
    EXPECT_NE(o(0), b);
    EXPECT_TRUE(o(0).isOrdered());
    EXPECT_FALSE(b.isOrdered());

    const std::unordered_set<RichBlock> blocks = {RichBlock::item({b, o(3)}), RichBlock::item({b, o(3)}),
                                                  RichBlock::more({b, o(3)}), RichBlock::heading(0),
                                                  RichBlock::paragraph()};
    // Five blocks go in and the repeated item is dropped, leaving 4; the more block with the same
    // path counts separately.
    EXPECT_EQ(blocks.size(), 4u);
    EXPECT_EQ(RichBlock::heading(4).lists(), nullptr);
    // The assertion stops the test before the next line could dereference a null.
    ASSERT_NE(RichBlock::more({b}).lists(), nullptr);
    EXPECT_EQ(*RichBlock::more({b}).lists(), std::vector<RichListKind>{b});
}

TEST(RichMark, RawValuesKeysAndOrder) {
    std::vector<std::string_view> names;
    for (const RichMark mark : RichMark::allCases) names.push_back(mark.rawValue());
    // Compared as a sequence, so a change in the order of allCases fails too.
    EXPECT_EQ(names, (std::vector<std::string_view>{"bold", "italic", "underline", "strike", "code"}));
    EXPECT_EQ(RichMark::fromRawValue("strike"), RichMark(RichMark::strike));
    EXPECT_EQ(RichMark::fromRawValue("Bold"), std::nullopt);
    EXPECT_EQ(RichMark::fromRawValue("link"), std::nullopt);
    EXPECT_EQ(RichMark(RichMark::code).key(), vevu::AttributeKey::vevuCode);
    EXPECT_EQ(vevu::attributeKeyName(RichMark(RichMark::underline).key()), "app.vevu.underline");
}

TEST(AttributeKey, RawNamesReadBack) {
    for (const auto key : vevu::allAttributeKeys) {
        EXPECT_EQ(vevu::attributeKey(vevu::attributeKeyName(key)), key);
    }
    EXPECT_EQ(vevu::attributeKeyName(vevu::AttributeKey::vevuOpaqueBlock), "app.vevu.opaqueBlock");
    EXPECT_EQ(vevu::attributeKey("app.vevu.Bold"), std::nullopt);
}

}  // namespace
