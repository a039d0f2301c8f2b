// Unicode normalisation, and string equality as canonical equivalence: two
// texts are equal when they show the same characters however they are
// composed ("é" equals "e" followed by U+0301).
#pragma once

#include <string>
#include <string_view>

namespace vevu::text {

[[nodiscard]] std::string nfc(std::string_view utf8);
[[nodiscard]] std::string nfd(std::string_view utf8);
[[nodiscard]] std::u16string nfc(std::u16string_view utf16);
[[nodiscard]] std::u16string nfd(std::u16string_view utf16);

// True when the text is already in NFC (nfc(text) would return it unchanged).
[[nodiscard]] bool isNfc(std::string_view utf8);

// Canonical equivalence: byte-equal texts are equal at once; texts that both
// pass the NFC quick check and differ in bytes are different at once; the rest
// are compared in NFC.
[[nodiscard]] bool canonicallyEqual(std::string_view a, std::string_view b);
[[nodiscard]] bool canonicallyEqual(std::u16string_view a, std::u16string_view b);

}  // namespace vevu::text
