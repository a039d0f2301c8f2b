#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/RichMarkdownTitle.hpp"

namespace {
using vevu::RichMarkdown::stripStrikeMarkers;
using vevu::RichMarkdown::title;

struct TextCase {
    const char* input;
    const char* output;
};

TEST(MarkdownTitle, HeadingLineGivesItsWords) {
    const std::vector<TextCase> cases = {
        {"# Trip", "Trip"},
        {"###### Deep", "Deep"},
        {"  ## **Big** [plan](https://x)  \n", "Big plan"},
        {"# [label](ftp://any-scheme)", "label"},
        {"# ~~old~~ new", "old new"},
        {"# `code` \t  spaced", "code spaced"},
        {"# a*b*c", "abc"},
        // Not a heading line, or nothing left: the input exactly as given.
        {"  Plain title  ", "  Plain title  "},
        {"#Trip", "#Trip"},
        {"####### seven", "####### seven"},
        {"# **", "# **"},
        {" # ** ", " # ** "},
        {"# ~~~~", "~~~~"},  // an unclosed strike is kept
        {"# a\xE2\x80\xA8"
         "b",
         "# a\xE2\x80\xA8"
         "b"},  // "." stops at a line separator
        {"# first\nsecond", "# first\nsecond"},
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(title(c.input), c.output) << c.input;
}

TEST(MarkdownTitle, StripStrikeMarkers) {
    const std::vector<TextCase> cases = {
        {"~~old~~ new", "old new"},
        {"a\\~b", "a~b"},
        {"~~ x~~", "~~ x~~"},
        {"a\\*b", "a\\*b"},
        {"a\\", "a\\"},
        {"~~a `~~` b~~", "a `~~` b"},
        {"~~[x~~](https://y)~~", "[x~~](https://y)"},
        {"~~x~~ and ~~y", "x and ~~y"},
        {"~~é~~🙂", "é🙂"},
        // After a "~~" without a closer later pairs stay as they are.
        {"~~a `x ~~b~~ `", "~~a `x ~~b~~ `"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(stripStrikeMarkers(c.input), c.output) << c.input;
}

}  // namespace
