// String equality as the records define it: canonical equivalence, with a
// byte-level fast path for the ASCII keys and ids that make up most
// comparisons.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu {

// True when every byte is below 0x80.
[[nodiscard]] bool isAsciiText(std::string_view text) noexcept;

// Canonical equivalence: "é" equals "e" followed by U+0301; the Kelvin sign
// equals "K".
[[nodiscard]] bool textEqual(std::string_view a, std::string_view b);
[[nodiscard]] inline bool textEqual(const std::string& a, const std::string& b) {
    return textEqual(std::string_view(a), std::string_view(b));
}
[[nodiscard]] inline bool textEqual(const char* a, const char* b) {
    return textEqual(std::string_view(a), std::string_view(b));
}

// A form under which canonically equivalent texts are byte-equal, for hashing
// and set membership: the text itself when ASCII, else its NFC.
[[nodiscard]] std::string canonicalText(std::string_view text);

// Absent equals only absent.
[[nodiscard]] bool textEqual(const std::optional<std::string>& a, const std::optional<std::string>& b);

}  // namespace vevu
