// The character sets that texts are trimmed and split by. Three notions exist
// and are easy to mix up:
//  - "spaces": the Unicode space separators (Zs, NBSP included) and TAB;
//  - "spaces and line ends": those plus U+000A-000D, U+0085, U+2028, U+2029;
//  - Unicode White_Space (what a regex \s matches). Today it holds exactly the
//    "spaces and line ends" set, but it is its own property and kept apart.
// None of them is std::isspace, which knows ASCII only and follows the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::text {

// Zs or TAB.
bool isSpaceOrTab(char32_t c);
// U+000A-000D, U+0085, U+2028, U+2029.
bool isLineEnd(char32_t c);
// isSpaceOrTab or isLineEnd.
bool isSpaceOrLineEnd(char32_t c);
// The Unicode White_Space property.
bool isUnicodeWhiteSpace(char32_t c);

enum class TrimSet {
    spaces,             // isSpaceOrTab
    spacesAndLineEnds,  // isSpaceOrLineEnd
};

// Removes the scalars of the set from both ends. Works on scalars, so a
// combining mark after a trailing space keeps that space. Ill-formed UTF-8 is
// never trimmed into (its bytes are kept as they are).
std::string trim(std::string_view utf8, TrimSet set);
std::u16string trim(std::u16string_view utf16, TrimSet set);
std::string trimStart(std::string_view utf8, TrimSet set);
std::string trimEnd(std::string_view utf8, TrimSet set);
std::u16string trimStart(std::u16string_view utf16, TrimSet set);
std::u16string trimEnd(std::u16string_view utf16, TrimSet set);

// The same trim as a view into the caller's text, for hot paths that only
// look at the result.
std::string_view trimmedView(std::string_view utf8, TrimSet set);

// Shorthands for the two sets.
inline std::string trimSpaces(std::string_view s) { return trim(s, TrimSet::spaces); }
inline std::string trimSpacesAndLineEnds(std::string_view s) {
    return trim(s, TrimSet::spacesAndLineEnds);
}
inline std::u16string trimSpaces(std::u16string_view s) { return trim(s, TrimSet::spaces); }
inline std::u16string trimSpacesAndLineEnds(std::u16string_view s) {
    return trim(s, TrimSet::spacesAndLineEnds);
}

// The text trimmed of spaces and line ends; absent when nothing is left.
[[nodiscard]] std::optional<std::string> trimmedOrNil(std::string_view utf8);

// True when the text is empty or holds only scalars of the set.
bool isBlank(std::string_view utf8, TrimSet set);

}  // namespace vevu::text
