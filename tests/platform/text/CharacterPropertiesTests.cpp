#include "platform/text/CharacterProperties.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/text/Locale.hpp"

namespace vevu::text {
namespace {

TEST(CharacterProperties, CategoriesAndProperties) {
    struct Case {
        char32_t c;
        bool letter, mark, decimalDigit, number, punctuation, alphabetic, numeric;
    };
    for (const Case& c : std::vector<Case>{
             {U'a', true, false, false, false, false, true, false},
             {U'\u00DF', true, false, false, false, false, true, false},   // ß
             {U'\u4E2D', true, false, false, false, false, true, false},   // a CJK ideograph
             {U'\u0301', false, true, false, false, false, false, false},  // combining acute: a mark only
             {U'\u0345', false, true, false, false, false, true, false},   // Greek ypogegrammeni: Alphabetic too
             {U'7', false, false, true, true, false, false, true},
             {U'\u0667', false, false, true, true, false, false, true},   // Arabic-Indic seven
             {U'\u2167', false, false, false, true, false, true, true},   // Roman numeral eight: a letter number
             {U'\u00BD', false, false, false, true, false, false, true},  // ½
             {U'\u4E03', true, false, false, false, false, true, true},   // 七: a letter with a numeric value
             {U'.', false, false, false, false, true, false, false},
             {U'(', false, false, false, false, true, false, false},
             {U'\u00BF', false, false, false, false, true, false, false},  // ¿
             {U'_', false, false, false, false, true, false, false},
             {U'+', false, false, false, false, false, false, false},  // a math symbol, no punctuation
             {U' ', false, false, false, false, false, false, false},
             {U'\U0001F600', false, false, false, false, false, false, false},
             {char32_t{0xD800}, false, false, false, false, false, false, false},  // a lone surrogate
             {char32_t{0x110000}, false, false, false, false, false, false, false},
             {char32_t{0xFFFFFFFF}, false, false, false, false, false, false, false},
         }) {
        const auto code = static_cast<unsigned>(c.c);
        EXPECT_EQ(isLetter(c.c), c.letter) << std::hex << code;
        EXPECT_EQ(isMark(c.c), c.mark) << std::hex << code;
        EXPECT_EQ(isDecimalDigit(c.c), c.decimalDigit) << std::hex << code;
        EXPECT_EQ(isNumber(c.c), c.number) << std::hex << code;
        EXPECT_EQ(isPunctuation(c.c), c.punctuation) << std::hex << code;
        EXPECT_EQ(isAlphabetic(c.c), c.alphabetic) << std::hex << code;
        EXPECT_EQ(isNumeric(c.c), c.numeric) << std::hex << code;
    }
}

TEST(DefaultLocale, IsThePinnedTestLocale) { EXPECT_EQ(defaultLocaleId(), "en_US"); }

}  // namespace
}  // namespace vevu::text
