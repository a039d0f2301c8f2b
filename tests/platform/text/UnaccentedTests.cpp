#include <gtest/gtest.h>

#include <string>

#include "platform/text/Unaccented.hpp"

namespace vevu::text {
namespace {

struct Case {
    const char* input;
    const char* expected;
};

TEST(UnaccentedLowercase, DropsMarksAndLowerCasesWithoutFoldingOrRecomposing) {
    const Case cases[] = {
        {"  Cr\u00E8me BR\u00DBL\u00C9E \n", "creme brulee"},
        {"\t\u3000Plain ASCII\u2029", "plain ascii"},
        {"Stra\u00DFe", "stra\u00DFe"},  // lower-cased, not case-folded to "strasse"
        {"e\u0301", "e"},
        {"\u00C5NGSTR\u00D6M", "angstrom"},
        {"\u0130I", "ii"},                 // the default rules, not a Turkish locale
        {"\uD55C", "\u1112\u1161\u11AB"},  // a Hangul syllable stays in its decomposed letters
        {"\u0915\u093E", "\u0915\u093E"},  // a spacing mark is not a nonspacing one
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(unaccentedLowercase(c.input), c.expected) << c.input;
}

TEST(WithoutNonspacingMarks, KeepsPrecomposedLettersAndOtherMarks) {
    const Case cases[] = {
        {"cafe\u0301", "cafe"},
        {"caf\u00E9", "caf\u00E9"},
        {"a\u20DD", "a\u20DD"},  // an enclosing mark stays
        {"x\u0301\u0327y", "xy"},
    };
    for (const Case& c : cases) EXPECT_EQ(withoutNonspacingMarks(std::string(c.input)), c.expected) << c.input;
}

}  // namespace
}  // namespace vevu::text
