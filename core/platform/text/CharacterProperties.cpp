/*
 * Answers property questions about one code point from ICU's data: the category tests share one
 * mask lookup, while the alphabetic and numeric tests query separate properties.
 */
#include "platform/text/CharacterProperties.hpp"

#include <cstdint>

#include <unicode/uchar.h>

namespace vevu::text {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool inCategories(char32_t c, std::uint32_t mask) noexcept {
    if (c > kLastCodePoint) return false;
    // The category number becomes a single bit, so one AND tests several categories: 'A' is Lu,
    // number 1, bit 0x2, which the L mask includes.
    return (U_MASK(u_charType(static_cast<UChar32>(c))) & mask) != 0;
}

}  // namespace

bool isLetter(char32_t c) noexcept { return inCategories(c, U_GC_L_MASK); }

bool isMark(char32_t c) noexcept { return inCategories(c, U_GC_M_MASK); }

bool isDecimalDigit(char32_t c) noexcept { return inCategories(c, U_GC_ND_MASK); }

bool isNumber(char32_t c) noexcept { return inCategories(c, U_GC_N_MASK); }

bool isPunctuation(char32_t c) noexcept { return inCategories(c, U_GC_P_MASK); }

bool isAlphabetic(char32_t c) noexcept {
    return c <= kLastCodePoint && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool isNumeric(char32_t c) noexcept {
    // Wider than isNumber: U+4E00 (CJK "one") is a letter by category, yet has a numeric type.
    return c <= kLastCodePoint && u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace vevu::text
