/*
 * Runs three text helpers over tables of inputs and expected answers: one extracts the first line,
 * one decides whether a text reads like a task, and one turns a text into a title. All three work
 * on the first line that has content, with its blanks tidied, and their length limits count
 * characters as a reader sees them, not bytes. A failing row prints its input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureTestSupport.hpp"
#include "parsing/Actionable.hpp"
#include "support/TextFixtures.hpp"

namespace vevu {
namespace {

using fixtures::repeated;

TEST(Actionable, FirstLine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Both ends are trimmed and inner runs of blanks shrink to one space, with tabs and no-break
    // spaces counted as blanks. Empty lines at the start are skipped, so the third row gives "x".
    // U+2028 does end a line, which separates "b" from "c".
    for (const Case& c : std::vector<Case>{{"  Call   Anna \n about the lease", "Call Anna"},
                                           {"", ""},
                                           {"\n\n  x", "x"},
                                           // CR LF is one character, not a line break: it collapses to a space.
                                           {"one\r\ntwo\r\nthree", "one two three"},
                                           {"a\u2028b\nc", "a b"},
                                           {"tab\there\u00a0nbsp", "tab here nbsp"},
                                           {" \t\n ", ""}}) {
        EXPECT_EQ(Actionable::firstLine(c.text), c.expected) << c.text;
    }
}

TEST(Actionable, LooksActionable) {
    struct Case {
        std::string text;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{"Buy milk", true},
                                           {"FOLLOW UP with Sam", true},
                                           {"follow the recipe", true},
                                           {"Look   at the report", true},
                                           {"Pick up kids", true},
                                           {"I need to call mom", true},
                                           {"Todo list ideas", true},
                                           {"my to-do: taxes", true},
                                           {"Todos", false},
                                           {"Buy milk?", false},
                                           {"\"Call me\" she said", false},
                                           {"\u201CCall me\u201D", false},
                                           {"\u00ABCall me\u00BB", false},
                                           {"Calling all", false},
                                           {"Dinner was nice", false},
                                           {"", false},
                                           {"   \n", false},
                                           // Only the straight apostrophe counts.
                                           {"Don't forget the keys", true},
                                           {"Don\u2019t forget the keys", false},
                                           // Only the first line is read.
                                           {"Groceries\nbuy milk", false},
                                           {"Buy milk\nwhat else?", true}}) {
        EXPECT_EQ(Actionable::looksActionable(c.text), c.expected) << c.text;
    }
}

TEST(Actionable, LengthLimitCountsCharacters) {
    // The base is five characters long, so 155 more make exactly 160, the longest text accepted,
    // and 156 make 161. With the accented letters the accepted text is 5 + 155 * 3 = 470 bytes,
    // which a byte count would refuse.
    const std::string base = "call ";
    EXPECT_TRUE(Actionable::looksActionable(base + repeated("x", 155)));
    EXPECT_FALSE(Actionable::looksActionable(base + repeated("x", 156)));
    // Each "é" written as e + U+0301 is one character of three bytes.
    EXPECT_TRUE(Actionable::looksActionable(base + repeated("e\u0301", 155)));
    // Refusing this one shows that the accented text meets the same limit, and is not simply
    // exempt from it.
    EXPECT_FALSE(Actionable::looksActionable(base + repeated("e\u0301", 156)));
}

TEST(Actionable, TodoTitle) {
    struct Case {
        std::string text;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{"todo: buy milk", "buy milk"},
                                           {"TO-DO   pay rent", "pay rent"},
                                           {"todo:: : x", "x"},
                                           {"todolist", "todolist"},
                                           {"todo:", ""},
                                           {"  call Anna  \nabout the lease", "call Anna"},
                                           {repeated("a", 200), repeated("a", 140)},
                                           {repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 141),
                                            repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 140)}}) {
        EXPECT_EQ(Actionable::todoTitle(c.text), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace vevu
