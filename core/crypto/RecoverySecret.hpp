// The recovery secret: 26 symbols the user writes down, the only way back
// into a vault whose passphrase is forgotten.
//
// Raw form, the one derived from and sealed: "7K3MQ9TX2HVRB5N8ZWC4PLDG6F"
// Display form: "W1-7K3MQ9-TX2HVR-B5N8ZW-C4PLDG-6F" (the leading group "W1",
// then groups of 6, joined with "-"; 33 characters).
#pragma once

#include <cstddef>
#include <string_view>

#include "crypto/VaultEnvelope.hpp"

namespace vevu::Vault {

// The digits 2 to 9 and the capital letters without I, O and U.
inline constexpr std::string_view secretKeyAlphabet = "23456789ABCDEFGHJKLMNPQRSTVWXYZ";
inline constexpr std::size_t secretKeyLength = 26;

// A new raw secret: each symbol is a random byte modulo 31. There is no
// rejection sampling: "2" to "9" each come from 9 byte values and the other
// symbols from 8, as every client of the vault format draws them.
[[nodiscard]] SecretString generateSecretKey();

// The symbols found in whatever the user typed, in order, of any length:
// the text is trimmed of spaces and line ends, upper-cased (full Unicode
// mapping, so "ß" counts as "SS"), one leading "W1" is removed, and every
// character that is not a symbol (dashes, spaces, I, O, U, 0, 1, ...) is
// dropped. Always ASCII.
[[nodiscard]] SecretString parseSecretKey(std::string_view typed);

// The display form of whatever parseSecretKey() finds in the text; "W1"
// alone when it finds nothing.
[[nodiscard]] SecretString formatSecretKey(std::string_view typed);

}  // namespace vevu::Vault
