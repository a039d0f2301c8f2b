#include "platform/text/Graphemes.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "platform/text/Utf.hpp"

using namespace vevu::text;

namespace {

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one ZWJ sequence
const std::string kFlag = "\U0001F1E9\U0001F1EA";                          // regional indicators
const std::string kThumb = "\U0001F44D\U0001F3FD";                         // emoji + skin tone

}  // namespace

TEST(Graphemes, Counts) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        // One unit: one character without asking the break rules.
        {"a", 1},
        {"\n", 1},
        {"\xff", 1},
        {"\u00e9", 1},
        {"abc", 3},
        {"e\u0301", 1},
        {"cafe\u0301s", 5},
        {kFamily, 1},
        {kFlag + kFlag, 2},
        {kThumb + "!", 2},
        {"\r\n", 1},
        {"\u0915\u093f", 1},        // Devanagari consonant + vowel sign
        {"\u1100\u1161\u11a8", 1},  // Hangul jamo forming one syllable
        {"a\xff"
         "b",
         3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.count) << c.text;
        EXPECT_EQ(graphemeCount(toUtf16(c.text)), c.count) << c.text;
    }
}

TEST(Graphemes, PrefixesAndSuffixes) {
    const std::string text = "a" + kFamily + "e\u0301" + kFlag;
    EXPECT_EQ(graphemePrefix(text, 0), "");
    EXPECT_EQ(graphemePrefix(text, 2), "a" + kFamily);
    EXPECT_EQ(graphemePrefix(text, 3), "a" + kFamily + "e\u0301");
    EXPECT_EQ(graphemePrefix(text, 99), text);
    EXPECT_EQ(graphemeSuffix(text, 1), kFlag);
    EXPECT_EQ(graphemeSuffix(text, 2), "e\u0301" + kFlag);
    EXPECT_EQ(graphemeSuffix(text, 0), "");
    EXPECT_EQ(graphemeSuffix(text, 99), text);
    EXPECT_EQ(firstGrapheme(text), "a");
    EXPECT_EQ(lastGrapheme(text), kFlag);
    EXPECT_EQ(firstGrapheme(""), "");
    EXPECT_EQ(lastGrapheme(""), "");

    const std::u16string wide = toUtf16(text);
    EXPECT_EQ(graphemePrefix(wide, 2), toUtf16("a" + kFamily));
    EXPECT_EQ(graphemeSuffix(wide, 2), toUtf16("e\u0301" + kFlag));
    EXPECT_EQ(graphemes(text), (std::vector<std::string>{"a", kFamily, "e\u0301", kFlag}));
}

TEST(Graphemes, Boundaries) {
    const std::u16string text = u"#cafe\u0301 \U0001F600";  // units: # c a f e ◌́ ␠ hi lo
    EXPECT_TRUE(isGraphemeBoundary(text, 0));
    EXPECT_TRUE(isGraphemeBoundary(text, 4));
    EXPECT_FALSE(isGraphemeBoundary(text, 5));  // between "e" and its accent
    EXPECT_TRUE(isGraphemeBoundary(text, 6));
    EXPECT_FALSE(isGraphemeBoundary(text, 8));  // inside the surrogate pair
    EXPECT_TRUE(isGraphemeBoundary(text, 9));
    EXPECT_FALSE(isGraphemeBoundary(text, 10));
    EXPECT_EQ(graphemeBoundaries(text), (std::vector<std::size_t>{0, 1, 2, 3, 4, 6, 7, 9}));
    EXPECT_EQ(graphemeBoundaries(u""), (std::vector<std::size_t>{0}));
}

TEST(Graphemes, VisitorMayStopAndMayCountGraphemesItself) {
    const std::u16string text = u"ab\U0001F600c";
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    forEachGrapheme(text, [&](std::size_t begin, std::size_t end) {
        // A nested call must not disturb the outer walk.
        EXPECT_EQ(graphemeCount(std::u16string_view(u"x\u0301y")), 2u);
        seen.emplace_back(begin, end);
        return seen.size() < 3;
    });
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {1, 2}, {2, 4}}));
}

TEST(Graphemes, ThreadsEachUseTheirOwnIterator) {
    std::vector<std::thread> threads;
    std::vector<std::size_t> totals(4, 0);
    for (std::size_t t = 0; t < totals.size(); ++t) {
        threads.emplace_back([&totals, t] {
            for (int i = 0; i < 200; ++i) totals[t] += graphemeCount(kFamily + "e\u0301x");
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t total : totals) EXPECT_EQ(total, 600u);
}
