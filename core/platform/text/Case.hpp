// Letter case with the Unicode default (root locale) full mappings, never the
// process locale: "ß" upper-cases to "SS", and "I" lower-cases to "i" even
// where a Turkish locale is set.
#pragma once

#include <string>
#include <string_view>

namespace vevu::text {

[[nodiscard]] std::string lowercased(std::string_view utf8);
[[nodiscard]] std::string uppercased(std::string_view utf8);
[[nodiscard]] std::u16string lowercased(std::u16string_view utf16);
[[nodiscard]] std::u16string uppercased(std::u16string_view utf16);

// Full default case folding ("Straße" -> "strasse"), for caseless matching.
[[nodiscard]] std::string caseFolded(std::string_view utf8);
[[nodiscard]] std::u16string caseFolded(std::u16string_view utf16);

// Caseless equality without locale, diacritics significant: full case folding
// of both sides, then canonical equivalence.
[[nodiscard]] bool equalsIgnoringCase(std::string_view a, std::string_view b);
// A key two texts share exactly when equalsIgnoringCase() holds for them, to
// look texts up caselessly in a map.
[[nodiscard]] std::string caselessKey(std::string_view utf8);

}  // namespace vevu::text
