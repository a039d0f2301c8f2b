// What makes a vault passphrase acceptable, and the two sentences the forms
// that set or change a passphrase show about what was typed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vevu::Vault {

// At least this many UTF-16 code units: a character outside the basic
// multilingual plane counts as two.
inline constexpr std::size_t minPassphraseLength = 8;

inline constexpr std::string_view passphraseMismatchMessage = "Those passphrases do not match.";
inline constexpr std::string_view passphraseTooShortMessage = "Use at least 8 characters for the vault passphrase.";

// The rule alone: weakPassphrase when it is too short.
void assertPassphrase(std::string_view passphrase);

// The sentence to show under the form, or none. A confirmation that differs
// from the passphrase (canonically equivalent texts count as equal) comes
// first; then the length. Without a confirmation only the length counts.
[[nodiscard]] std::optional<std::string> newPassphraseProblem(std::string_view passphrase,
                                                              std::optional<std::string_view> confirm = std::nullopt);

}  // namespace vevu::Vault
