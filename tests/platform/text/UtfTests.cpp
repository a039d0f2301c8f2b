#include "platform/text/Utf.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vevu::text;

TEST(Utf, RoundTripsAcrossPlanes) {
    const std::string text = "a\u00e9\u4e2d\U0001F600z";
    const std::u16string utf16 = toUtf16(text);
    EXPECT_EQ(utf16, u"a\u00e9\u4e2d\U0001F600z");
    EXPECT_EQ(utf16.size(), 6u);  // the emoji is a surrogate pair
    EXPECT_EQ(utf16Length(text), 6u);
    EXPECT_EQ(toUtf8(utf16), text);
    EXPECT_EQ(toUtf8(toUtf32(text)), text);
    EXPECT_EQ(toUtf32(utf16), U"a\u00e9\u4e2d\U0001F600z");
}

TEST(Utf, IllFormedInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a\xff" "b", u"a\uFFFDb"},
        {"\xe2\x82", u"\uFFFD"},                  // truncated sequence: one maximal subpart
        {"\xc0\xaf", u"\uFFFD\uFFFD"},            // overlong encoding
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toUtf16(c.bytes), c.expected);
        EXPECT_EQ(utf16Length(c.bytes), c.expected.size());
        EXPECT_FALSE(isValidUtf8(c.bytes));
    }
    EXPECT_TRUE(isValidUtf8("plain \u00e9 \U0001F600"));
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::u16string lone{u'a', char16_t(0xD83D), u'b', char16_t(0xDE00)};
    EXPECT_EQ(toUtf8(lone), "a\uFFFDb\uFFFD");
    EXPECT_EQ(toUtf8(std::u32string{0xD800, 0x110000, U'x'}), "\uFFFD\uFFFDx");
}

TEST(Utf, CountsScalarsInUtf16Ranges) {
    const std::u16string text = u"a\U0001F600b\u00e9";  // units: a, hi, lo, b, é
    EXPECT_EQ(scalarCount(text), 4u);
    EXPECT_EQ(scalarCount(text, 1, 3), 1u);
    EXPECT_EQ(scalarCount(text, 0, 2), 2u);  // ends between the pair: high surrogate alone
    EXPECT_EQ(scalarCount(text, 2, 5), 3u);  // starts on the low surrogate
    EXPECT_EQ(scalarCount(text, 3, 100), 2u);
    EXPECT_EQ(scalarCount(text, 9, 2), 0u);
    EXPECT_EQ(scalarCount(std::string_view("a\U0001F600\xff")), 3u);

    EXPECT_EQ(utf16OffsetOfScalar(text, 2), 3u);
    EXPECT_EQ(utf16OffsetOfScalar(text, 99), text.size());
    EXPECT_EQ(scalarAt(text, 1).scalar, U'\U0001F600');
    EXPECT_EQ(scalarAt(text, 1).units, 2u);
    EXPECT_EQ(scalarAt(text, 2).scalar, U'\uFFFD');
    EXPECT_THROW(scalarAt(text, text.size()), std::out_of_range);
}
