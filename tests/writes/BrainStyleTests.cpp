// The looks offered for a brain and the change the editor hands over.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "platform/text/Regex.hpp"
#include "writes/BrainStyle.hpp"

namespace vevu {
namespace {

// Pins the tables of looks by their size, their ends and some exact bytes, then the equality of
// the change the editor hands over. Sizes are counted through a set, so a repeated entry makes the
// number fall short and fails the same check.
TEST(BrainStyle, ColoursAreSixDigitHexWithTheSecondAsDefault) {
    static const text::Regex hex(R"(^#[0-9A-F]{6}$)");
    for (std::string_view color : BrainStyle::colors) EXPECT_TRUE(hex.matchesWhole(std::string(color))) << color;
    EXPECT_EQ(std::set<std::string_view>(BrainStyle::colors.begin(), BrainStyle::colors.end()).size(), 24U);
    EXPECT_EQ(BrainStyle::colors.front(), "#173E32");
    EXPECT_EQ(BrainStyle::colors.back(), "#D1495B");
    EXPECT_EQ(BrainStyle::colors[1], BrainStyle::defaultColor);
}

TEST(BrainStyle, EmojiAreDistinctExactSequencesApartFromTheCustomMarks) {
    EXPECT_EQ(std::set<std::string_view>(BrainStyle::emojis.begin(), BrainStyle::emojis.end()).size(), 48U);
    // Custom marks are plain words that travel in the same emoji field, so one that equalled an
    // entry of the emoji list could not be told from it.
    for (std::string_view mark : BrainStyle::customMarks) {
        EXPECT_EQ(std::find(BrainStyle::emojis.begin(), BrainStyle::emojis.end(), mark), BrainStyle::emojis.end());
    }
    // One mark of three code points (woman, zero-width joiner, laptop).
    EXPECT_EQ(BrainStyle::emojis[22], "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");
    // The variation selector is part of the mark.
    EXPECT_EQ(BrainStyle::emojis[14], "\xF0\x9F\x9B\xA0\xEF\xB8\x8F");
    EXPECT_EQ(BrainStyle::emojis.front(), "\xF0\x9F\x93\xA5");
    EXPECT_EQ(BrainStyle::emojis.back(), "\xF0\x9F\x90\xB1");
    EXPECT_EQ(BrainStyle::customMarks, (std::array<std::string_view, 2>{"triforce", "code"}));
}

TEST(BrainStyle, AnAbsentMarkAndAnEmptyOneAreDifferentChanges) {
    const BrainChange none{"Work", "#173E32", std::nullopt, std::nullopt};
    BrainChange empty = none;
    // An optional holding an empty string differs from an empty optional, though neither has any
    // text to show.
    empty.emoji = "";
    EXPECT_NE(none, empty);
    EXPECT_EQ(none, (BrainChange{"Work", "#173E32", std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace vevu
