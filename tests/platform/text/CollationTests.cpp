#include "platform/text/Collation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vevu::text;

TEST(Collation, StrengthsAndLocales) {
    struct Case {
        const char* a;
        const char* b;
        CollationStrength strength;
        const char* locale;
        int expected;
    };
    const Case cases[] = {
        {"a", "A", CollationStrength::secondary, "en_US", 0},
        {"a", "A", CollationStrength::tertiary, "en_US", -1},
        {"a", "\u00e1", CollationStrength::secondary, "en_US", -1},
        {"a", "\u00e1", CollationStrength::primary, "en_US", 0},
        {"\u00e9", "e\u0301", CollationStrength::tertiary, "en_US", 0},     // canonical equivalents
        {"\u00e9clair", "ezra", CollationStrength::tertiary, "en_US", -1},  // not code-point order
        {"z", "\u00e4", CollationStrength::tertiary, "en_US", 1},
        {"z", "\u00e4", CollationStrength::tertiary, "sv_SE", -1},  // Swedish puts ä after z
        {"z", "\u00e4", CollationStrength::tertiary, "sv-SE", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collate(c.a, c.b, c.strength, c.locale), c.expected) << c.a << " vs " << c.b << " in " << c.locale;
    }
}

TEST(Collation, DefaultLocaleAndShorthands) {
    // The test main pins ICU's default locale to en_US.
    EXPECT_LT(localizedCompare("apple", "Banana"), 0);
    EXPECT_LT(localizedCompare("a", "A"), 0);
    EXPECT_EQ(localizedCaseInsensitiveCompare("Anna", "anna"), 0);
    EXPECT_NE(localizedCaseInsensitiveCompare("Anna", "\u00c4nna"), 0);
    EXPECT_GT(localizedCaseInsensitiveCompare("b", "A"), 0);
}

TEST(Collation, KeysOrderAsCollateDoes) {
    const std::vector<std::string> texts = {
        "",
        "a",
        "A",
        "\u00e1",
        "\u00c1",
        "ab",
        "a-b",
        "a b",
        "b",
        "\u00e9clair",
        "e\u0301clair",
        "ezra",
        "\u00e4",
        "z",
        "Stra\u00dfe",
        "strasse",
        "10",
        "9",
        "\U0001F600",
        std::string("\xff\xfe", 2),  // not UTF-8: read as replacement characters, as collate() does
        // Expands to many collation elements: longer keys than a short text's first guess.
        "\ufdfa\ufdfa\ufdfa\ufdfa",
    };
    auto sign = [](int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; };
    for (const auto strength :
         {CollationStrength::primary, CollationStrength::secondary, CollationStrength::tertiary}) {
        for (const char* locale : {"en_US", "sv_SE"}) {
            for (const std::string& a : texts) {
                for (const std::string& b : texts) {
                    const std::string keyA = collationKey(a, strength, locale);
                    const std::string keyB = collationKey(b, strength, locale);
                    EXPECT_EQ(sign(keyA.compare(keyB)), collate(a, b, strength, locale))
                        << a << " vs " << b << " in " << locale << " at " << static_cast<int>(strength);
                }
            }
        }
    }
}

TEST(Collation, StandardContainsIgnoresCaseAndAccents) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool found;
    };
    const Case cases[] = {
        {"Caf\u00e9 au lait", "cafe", true},
        {"Cafe\u0301", "caf\u00e9", true},
        {"d\u00e9caf", "CAF", true},
        {"resume", "R\u00c9SUM\u00c9", true},
        {"Stra\u00dfe", "STRASSE", true},
        {"coffee", "cafe", false},
        {"anything", "", false},
        {"", "a", false},
        {"\U0001F600 grin", "GRIN", true},
        {"cafe\u0301", "\u0301", false},  // a needle of ignorables only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localizedStandardContains(c.haystack, c.needle), c.found) << c.needle << " in " << c.haystack;
    }
    // The same needle against many texts reuses one prepared search.
    int found = 0;
    for (const char* text : {"CAF\u00c9", "tea", "un caf\u00e9", "cafeteria"}) {
        found += localizedStandardContains(text, "cafe") ? 1 : 0;
    }
    EXPECT_EQ(found, 3);
    // Same needle, other locale: in Swedish "ö" is a letter of its own.
    EXPECT_TRUE(localizedStandardContains("K\u00f6ln", "koln", "de_DE"));
    EXPECT_FALSE(localizedStandardContains("K\u00f6ln", "koln", "sv_SE"));
}
