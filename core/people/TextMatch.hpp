// Prefix and containment tests on whole characters, with texts compared as
// the system compares strings (canonical equivalence): both sides are put in
// NFC, and a match must start and end between user-perceived characters, so
// "e" is not a prefix of "é" however either is composed.
#pragma once

#include <string>
#include <string_view>

namespace vevu {

// Lower-cased without locale, then NFC: the form names are matched in.
[[nodiscard]] std::string lowerNfc(std::string_view text);

// True when `text` begins with the characters of `prefix`; an empty prefix
// is a prefix of everything.
[[nodiscard]] bool hasCharacterPrefix(std::string_view text, std::string_view prefix);

// True when `needle` occurs in `text` on whole characters. An empty needle is
// never found.
[[nodiscard]] bool containsCharacters(std::string_view text, std::string_view needle);

}  // namespace vevu
