// Locale-free folding for caseless, accent-blind matching: full case folding,
// canonical decomposition, nonspacing marks (Mn) dropped, then recomposed.
// "Crème Brûlée" folds to "creme brulee", "Straße" to "strasse".
#pragma once

#include <string>
#include <string_view>

namespace vevu::text {

// Case and diacritics folded; nothing trimmed.
[[nodiscard]] std::string foldCaseAndDiacritics(std::string_view utf8);
[[nodiscard]] std::u16string foldCaseAndDiacritics(std::u16string_view utf16);

// Trimmed of spaces and line ends, then foldCaseAndDiacritics.
[[nodiscard]] std::string fold(std::string_view utf8);

// True when the folded haystack contains the folded needle (no locale). An
// empty needle (after folding) is never found.
[[nodiscard]] bool containsIgnoringCaseAndDiacritics(std::string_view haystack, std::string_view needle);

}  // namespace vevu::text
