#include "platform/text/Normalization.hpp"

#include <gtest/gtest.h>

using namespace vevu::text;

TEST(Normalization, ComposesAndDecomposes) {
    EXPECT_EQ(nfc("e\u0301"), "\u00e9");
    EXPECT_EQ(nfd("\u00e9"), "e\u0301");
    EXPECT_EQ(nfc(u"e\u0301"), u"\u00e9");
    EXPECT_EQ(nfd(u"\uAC00"), u"\u1100\u1161");  // Hangul syllable
    EXPECT_EQ(nfc("already composed \u00e9"), "already composed \u00e9");
    EXPECT_TRUE(isNfc("\u00e9"));
    EXPECT_FALSE(isNfc("e\u0301"));
}

TEST(Normalization, CanonicalEquality) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"\u00e9", "e\u0301", true},
        {"e\u0301", "\u00e9", true},
        {"\u1e69", "s\u0323\u0307", true},         // ṩ: order of marks is canonical
        {"s\u0307\u0323", "s\u0323\u0307", true},  // reordered combining marks
        {"\u212b", "\u00c5", true},                // Angstrom sign is a singleton
        {"\u00e9", "e", false},
        {"\ufb01", "fi", false},  // compatibility only, not canonical
        {"abc", "abd", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonicallyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(canonicallyEqual(u"\u00e9", u"e\u0301"));
    EXPECT_FALSE(canonicallyEqual(u"\u00e9", u"e"));
}

TEST(Normalization, IllFormedInputIsRepairedNotPassedThrough) {
    EXPECT_EQ(nfc("a\xff"), "a\uFFFD");
    EXPECT_FALSE(isNfc("a\xff"));
    EXPECT_TRUE(canonicallyEqual("a\xff", "a\uFFFD"));
}
