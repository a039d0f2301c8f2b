// Finding a search text the way a highlight marks it: without regard to
// letter case or accents, with no locale ("cafe" finds "Café", "CAFE" and
// "cafe\u0301"; "strasse" finds "Straße").
#pragma once

#include <string_view>
#include <vector>

#include "platform/text/Regex.hpp"  // Utf16Range

namespace vevu::text {

// Every occurrence of `needle` in `haystack`, compared after
// foldCaseAndDiacritics, as UTF-16 ranges of the original haystack in order.
// The search starts again after each occurrence, so none overlap. An
// occurrence covers whole characters: it starts where a character starts
// and ends where one ends, never inside one ("s" does not find half of
// "ß"). A needle that folds to nothing (empty, or only marks the fold
// drops) finds nothing. Linear in the lengths of both texts.
[[nodiscard]] std::vector<Utf16Range> rangesIgnoringCaseAndDiacritics(std::u16string_view haystack,
                                                                      std::u16string_view needle);

}  // namespace vevu::text
