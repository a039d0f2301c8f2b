#include <gtest/gtest.h>

#include <random>
#include <string>

#include "people/Slug.hpp"
#include "people/TextMatch.hpp"

namespace vevu {
namespace {

struct SlugCase {
    std::string name;
    std::string slug;
};

TEST(Slug, FollowsTheSlugRule) {
    const SlugCase cases[] = {
        {"  Hello, World! ", "hello-world"},
        {"Rock 'n' Roll", "rock-n-roll"},
        {"don\u2019t", "dont"},
        {"Work_Stuff", "work-stuff"},
        {"\u00DCn\u00EFc\u00F6d\u00E9", "\u00FCn\u00EFc\u00F6d\u00E9"},
        {"a/b", "a-b"},
        {"R&D", "r-d"},
        {"***", ""},
        {"--a--b--", "a-b"},
        {"\u65E5\u672C \u8A9E", "\u65E5\u672C-\u8A9E"},  // no transliteration
        {"Caf\u00E9 \U0001F600 Bar", "caf\u00E9-bar"},   // emoji is a separator
        {"\u0661\u0662 Road", "\u0661\u0662-road"},      // Arabic-Indic digits are Nd
        {"\u00BD cup", "cup"},                           // a vulgar fraction is No, not Nd
        {"\u0130stanbul", "i\u0307stanbul"},             // root lower-casing, not Turkish
    };
    for (const SlugCase& c : cases) EXPECT_EQ(slugify(c.name), c.slug) << c.name;
}

TEST(Slug, ASCIINamesSlugAsTheUnicodeWalkDoes) {
    // A trailing em dash is a separator, which is never written at the end,
    // so it changes no slug; it sends the name through the Unicode walk.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        std::string name(random() % 24, ' ');
        for (char& c : name) c = static_cast<char>(random() % 0x80);
        ASSERT_EQ(slugify(name), slugify(name + "\u2014")) << testing::PrintToString(name);
    }
}

TEST(Slug, CanonicallyEquivalentNamesGiveByteEqualSlugs) {
    EXPECT_EQ(slugify("Cafe\u0301"), slugify("Caf\u00E9"));
    EXPECT_EQ(slugify("Cafe\u0301"), "caf\u00E9");
    // Dropping an apostrophe brings the accent next to its letter.
    EXPECT_EQ(slugify("e'\u0301"), "\u00E9");
}

TEST(TextMatch, PrefixAndContainmentRespectWholeCharacters) {
    EXPECT_TRUE(hasCharacterPrefix("projects", "pro"));
    EXPECT_TRUE(hasCharacterPrefix("anything", ""));
    EXPECT_FALSE(hasCharacterPrefix("pro", "projects"));
    // "e" is not the first character of "é", however "é" is written.
    EXPECT_FALSE(hasCharacterPrefix("e\u0301t\u00E9", "e"));
    EXPECT_TRUE(hasCharacterPrefix("e\u0301t\u00E9", "\u00E9"));
    // A letter followed by a mark that has no composed form.
    EXPECT_FALSE(containsCharacters("xq\u0323y", "q"));
    EXPECT_TRUE(containsCharacters("xq\u0323y q", "q"));
    EXPECT_TRUE(containsCharacters("work / prototypes", "pro"));
    EXPECT_FALSE(containsCharacters("anything", ""));
}

}  // namespace
}  // namespace vevu
