// Percent-encoding that keeps the letters of every script readable: each
// character outside the Unicode general categories L (letters), M (marks) and
// N (numbers) becomes "%" and two upper-case hex digits per byte of its
// UTF-8 form. "Anna’s MacBook" becomes "Anna%E2%80%99s%20MacBook".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::text {

// Appends "%" and two upper-case hex digits for each byte.
void appendPercentEncoded(std::string& out, std::string_view bytes);

// Absent when the text is not well-formed UTF-8 (there is no character to
// keep or encode). `alsoKept` lists ASCII characters kept as they are besides
// letters, marks and numbers ("-_" for an id in a path).
[[nodiscard]] std::optional<std::string> percentEncodeKeepingAlphanumerics(std::string_view utf8,
                                                                           std::string_view alsoKept = {});

// Undoes percent-encoding: each "%" must be followed by two hex digits
// (either case), and the bytes that come out must be well-formed UTF-8;
// absent otherwise. Every other character passes through as it is.
[[nodiscard]] std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace vevu::text
