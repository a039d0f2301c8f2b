#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Split.hpp"

namespace vevu::text {
namespace {

using Lines = std::vector<std::string_view>;

TEST(Split, NonEmptyLinesBreakOnlyAtLineFeedsThatStandAlone) {
    EXPECT_EQ(nonEmptyLines("a\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(nonEmptyLines("\n\na\n\n b \n"), (Lines{"a", " b "}));
    EXPECT_EQ(nonEmptyLines("a\r\nb\rc"), (Lines{"a\r\nb\rc"}));
    EXPECT_EQ(nonEmptyLines("\r\n"), (Lines{"\r\n"}));
    EXPECT_EQ(nonEmptyLines("a\u2028b"), (Lines{"a\u2028b"}));
    EXPECT_TRUE(nonEmptyLines("").empty());
    EXPECT_TRUE(nonEmptyLines("\n\n").empty());
}

TEST(Split, FirstWordStopsAtUnicodeWhiteSpace) {
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases = {
        {"Ann Lee", "Ann"},
        {" \t\nAnn\u00A0Lee", "Ann"},               // no-break space separates
        {"Ann\u2028Lee", "Ann"},                    // so does a line separator
        {"Zo\u00EB\u3000Kr\u00E4mer", "Zo\u00EB"},  // and an ideographic space
        {"Ann\u200BLee", "Ann\u200BLee"},           // a zero-width space is no white space
        {"single", "single"},
        {"\xFF\xFE x", "\xFF\xFE"},  // ill-formed bytes belong to the word
        {" \n\t ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(firstWord(text), word) << text;
}

}  // namespace
}  // namespace vevu::text
