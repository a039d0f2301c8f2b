// Unicode properties of one code point. A value past U+10FFFF has none of
// them; a lone surrogate (half of a character outside the Basic Multilingual
// Plane seen on its own) belongs to no category below.
#pragma once

namespace vevu::text {

// General category L: letters of any script and case.
[[nodiscard]] bool isLetter(char32_t c) noexcept;

// General category M: nonspacing, spacing and enclosing marks.
[[nodiscard]] bool isMark(char32_t c) noexcept;

// General category Nd: decimal digits of any script.
[[nodiscard]] bool isDecimalDigit(char32_t c) noexcept;

// General category N: numbers of any kind (digits, letter numbers such as
// Roman numerals, and others such as "½").
[[nodiscard]] bool isNumber(char32_t c) noexcept;

// General category P: punctuation of any kind (connectors, dashes, opening
// and closing brackets, quotes, others).
[[nodiscard]] bool isPunctuation(char32_t c) noexcept;

// The Alphabetic property: letters, letter numbers and the marks and signs
// that are written as part of words.
[[nodiscard]] bool isAlphabetic(char32_t c) noexcept;

// A numeric value of any type: digits, numerals, fractions, CJK numbers.
[[nodiscard]] bool isNumeric(char32_t c) noexcept;

}  // namespace vevu::text
