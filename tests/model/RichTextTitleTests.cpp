#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/RichText.hpp"
#include "support/TextFixtures.hpp"

namespace vevu {
namespace {

using fixtures::repeated;

TEST(RichText, Title) {
    struct Case {
        std::string text;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{"\n\n   \n  Groceries  \nmilk", "Groceries"},
                                           {"   ", "Untitled thought"},
                                           {"", "Untitled thought"},
                                           {"\n\n", "Untitled thought"},
                                           // CR LF is no line break here.
                                           {"Groceries\r\nmilk", "Groceries\r\nmilk"},
                                           {"  \r\nx", "x"},
                                           // The first line with text is taken even when its trim empties it (a
                                           // line separator is no horizontal white space).
                                           {" \u2028 \nGroceries", "Untitled thought"},
                                           {repeated("a", 80), repeated("a", 80)},
                                           {repeated("a", 81), repeated("a", 77) + "\u2026"},
                                           // The cut is trimmed before the ellipsis.
                                           {repeated("a", 76) + "  " + repeated("b", 10), repeated("a", 76) + "\u2026"},
                                           {repeated("e\u0301", 80), repeated("e\u0301", 80)},
                                           {repeated("e\u0301", 81), repeated("e\u0301", 77) + "\u2026"}}) {
        EXPECT_EQ(RichText::title(c.text), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace vevu
