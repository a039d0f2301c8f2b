// Locale-aware comparison and search, as a person reading a list expects it
// (accents and case ranked after the base letters, "é" near "e").
//
// A locale is a BCP 47 or ICU identifier ("de_DE", "sv-SE"); the empty
// identifier means ICU's default locale, which the app sets to the user's
// locale at start. Collators are cached per thread, locale and strength.
#pragma once

#include <string>
#include <string_view>

namespace vevu::text {

enum class CollationStrength {
    primary,    // base letters only: "a" = "A" = "á"
    secondary,  // accents count, case does not: "a" = "A" < "á"
    tertiary,   // accents and case count
};

// Negative, zero or positive as a sorts before, with or after b.
[[nodiscard]] int collate(std::string_view a, std::string_view b, CollationStrength strength,
                          std::string_view locale = {});

// A byte string whose plain comparison (std::string's <, ==) orders texts as
// collate() does with the same strength and locale: keys are equal exactly
// when collate() calls the texts equal. For sorting many texts: one key per
// text instead of a collation per comparison.
[[nodiscard]] std::string collationKey(std::string_view text, CollationStrength strength, std::string_view locale = {});

// Locale-aware comparison with case and accents significant.
[[nodiscard]] int localizedCompare(std::string_view a, std::string_view b, std::string_view locale = {});

// Locale-aware comparison ignoring case (accents still count).
[[nodiscard]] int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b, std::string_view locale = {});

// Locale-aware containment ignoring case and accents ("cafe" is found in
// "Café", and "CAFÉ" in "decaffeinated café"). An empty needle, or one of
// characters that collation ignores (a lone accent), is never found.
[[nodiscard]] bool localizedStandardContains(std::string_view haystack, std::string_view needle,
                                             std::string_view locale = {});

}  // namespace vevu::text
