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
[[nodiscard]] bool isSpaceOrTab(char32_t c);
// U+000A-000D, U+0085, U+2028, U+2029.
[[nodiscard]] bool isLineEnd(char32_t c);
// isSpaceOrTab or isLineEnd.
[[nodiscard]] bool isSpaceOrLineEnd(char32_t c);
// The Unicode White_Space property.
[[nodiscard]] bool isUnicodeWhiteSpace(char32_t c);

enum class TrimSet {
    spaces,             // isSpaceOrTab
    spacesAndLineEnds,  // isSpaceOrLineEnd
};

// Removes the scalars of the set from both ends. Works on scalars, so a
// combining mark after a trailing space keeps that space. Ill-formed UTF-8 is
// never trimmed into (its bytes are kept as they are).
[[nodiscard]] std::string trim(std::string_view utf8, TrimSet set);
[[nodiscard]] std::u16string trim(std::u16string_view utf16, TrimSet set);
[[nodiscard]] std::string trimStart(std::string_view utf8, TrimSet set);
[[nodiscard]] std::string trimEnd(std::string_view utf8, TrimSet set);
[[nodiscard]] std::u16string trimStart(std::u16string_view utf16, TrimSet set);
[[nodiscard]] std::u16string trimEnd(std::u16string_view utf16, TrimSet set);

// The same trim as a view into the caller's text, for hot paths that only
// look at the result.
[[nodiscard]] std::string_view trimmedView(std::string_view utf8, TrimSet set);

// Shorthands for the two sets.
[[nodiscard]] inline std::string trimSpaces(std::string_view s) { return trim(s, TrimSet::spaces); }
[[nodiscard]] inline std::string trimSpacesAndLineEnds(std::string_view s) {
    return trim(s, TrimSet::spacesAndLineEnds);
}
[[nodiscard]] inline std::u16string trimSpaces(std::u16string_view s) { return trim(s, TrimSet::spaces); }
[[nodiscard]] inline std::u16string trimSpacesAndLineEnds(std::u16string_view s) {
    return trim(s, TrimSet::spacesAndLineEnds);
}

// The text trimmed of spaces and line ends; absent when nothing is left.
[[nodiscard]] std::optional<std::string> trimmedOrNil(std::string_view utf8);

// True when the text is empty or holds only scalars of the set.
[[nodiscard]] bool isBlank(std::string_view utf8, TrimSet set);

}  // namespace vevu::text
