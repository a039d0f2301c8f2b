#include "platform/text/Fold.hpp"

#include <gtest/gtest.h>

using namespace vevu::text;

TEST(Fold, CaseDiacriticsAndTrim) {
    struct Case {
        const char* input;
        const char* folded;
    };
    const Case cases[] = {
        {"  Cr\u00e8me Br\u00fbl\u00e9e\n", "creme brulee"},
        {"Cre\u0300me", "creme"},
        {"Stra\u00dfe", "strasse"},
        {"\u0130STANBUL", "istanbul"},
        {"\u0390", "\u03b9"},              // folds into iota with two marks; both go
        {"\uD55C\uAE00", "\uD55C\uAE00"},  // Hangul stays composed
        {"\u0915\u093f", "\u0915\u093f"},  // spacing vowel sign (Mc) is kept
        {"\u00a0\u2028", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fold(c.input), c.folded) << c.input;
    EXPECT_EQ(foldCaseAndDiacritics(" A "), " a ");
}

TEST(Fold, Contains) {
    EXPECT_TRUE(containsIgnoringCaseAndDiacritics("Jos\u00e9 Garc\u00eda", "jose garcia"));
    EXPECT_TRUE(containsIgnoringCaseAndDiacritics("ZO\u00cb", "o\u0308"));
    EXPECT_FALSE(containsIgnoringCaseAndDiacritics("Zoe", "zoey"));
    EXPECT_FALSE(containsIgnoringCaseAndDiacritics("Zoe", ""));
    EXPECT_FALSE(containsIgnoringCaseAndDiacritics("Zoe", "\u0301"));  // folds to nothing
}
