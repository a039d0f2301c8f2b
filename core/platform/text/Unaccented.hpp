// Text compared without accents and without letter case, in the way lists
// sort and search titles: letters are lower-cased, not case-folded ("Straße"
// keeps its "ß"), and what decomposition splits stays split (a Hangul
// syllable becomes its jamo). Fold.hpp folds case fully and recomposes; the
// two are not interchangeable.
#pragma once

#include <string>
#include <string_view>

namespace vevu::text {

// The text without its nonspacing marks (general category Mn). A mark that
// is part of a precomposed character ("é" as one scalar) stays; decompose
// first to lose it.
[[nodiscard]] std::string withoutNonspacingMarks(std::string_view utf8);
[[nodiscard]] std::u16string withoutNonspacingMarks(std::u16string_view utf16);

// Trimmed of spaces and line ends, canonically decomposed, nonspacing marks
// removed and lower-cased by the Unicode default rules: "  Crème BRÛLÉE "
// gives "creme brulee", "Straße" gives "straße".
[[nodiscard]] std::string unaccentedLowercase(std::string_view utf8);
// The same, appended to `out`: one buffer can take the texts of a whole
// search without an allocation per text.
void appendUnaccentedLowercase(std::string& out, std::string_view utf8);

}  // namespace vevu::text
