#include "platform/text/Utf.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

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
        {"a\xff"
         "b",
         u"a\uFFFDb"},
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

// Text is copied unit for byte up to its first non-ASCII unit: whatever
// stands there (a pair, a lone surrogate, DEL's neighbour U+0080) converts as
// it would anywhere else.
TEST(Utf, TextAfterAnAsciiLeadConvertsAsAnywhere) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"\x7F\u0080", "\x7F\xC2\x80"},
        {u"caf\u00e9 au lait", "caf\u00e9 au lait"},
        {u"ab\U0001F600", "ab\U0001F600"},
        {std::u16string{u'a', u'b', char16_t(0xD83D)}, "ab\uFFFD"},
        {std::u16string{u'a', char16_t(0xDE00), u'c'}, "a\uFFFDc"},
        {std::u16string{char16_t(0xD83D), u'a'}, "\uFFFDa"},
    };
    for (const Case& c : cases) EXPECT_EQ(toUtf8(c.utf16), c.utf8);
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

// The UTF-16 order must agree with comparing the converted texts, most of all
// where byte order does not: a character above U+FFFF against one in
// U+E000-U+FFFF.
TEST(Utf, Utf16OrderAgreesWithComparingUtf16Units) {
    const std::vector<std::string> texts = {
        "",           "a",          "ab",          "b",       "B",      "\u00e9",  "e\u0301",
        "\u07ff",     "\u0800",     "\ud7ff",      "\ue000",  "\uffff", "\ufffd",  "\U00010000",
        "\U0001F600", "\U0010FFFF", "\U0001F600a", "\ue000a", "note-1", "note-10", "note-2"};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const int expected = toUtf16(a) < toUtf16(b) ? -1 : toUtf16(a) == toUtf16(b) ? 0 : 1;
            const int got = compareUtf16Order(a, b);
            EXPECT_EQ((got > 0) - (got < 0), expected) << a << " vs " << b;
            EXPECT_EQ(utf16Less(a, b), expected < 0);
        }
    }
    // Byte order would put the private-use character first.
    EXPECT_TRUE(utf16Less("\U0001F600", "\ue000"));
    EXPECT_FALSE(std::string("\U0001F600") < std::string("\ue000"));
}

// Sorting needs a strict order even over bytes that are not UTF-8.
TEST(Utf, Utf16OrderIsTotalOverIllFormedBytes) {
    const std::vector<std::string> texts = {"\xee", "\xef", "\xf0", "\xf4", "\xf5", "\xff", "\x80", "a\xee", "a"};
    for (const std::string& a : texts) {
        EXPECT_EQ(compareUtf16Order(a, a), 0);
        for (const std::string& b : texts) {
            if (a == b) continue;
            EXPECT_NE(compareUtf16Order(a, b), 0) << "distinct texts never tie";
            EXPECT_EQ(compareUtf16Order(a, b) < 0, compareUtf16Order(b, a) > 0);
            for (const std::string& c : texts) {
                if (utf16Less(a, b) && utf16Less(b, c)) {
                    EXPECT_TRUE(utf16Less(a, c));
                }
            }
        }
    }
}
