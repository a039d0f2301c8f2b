#include "crypto/RecoverySecret.hpp"

#include <optional>
#include <vector>

#include "model/TextEquality.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::Vault {

namespace {

constexpr std::string_view leadingGroup = "W1";
constexpr std::size_t groupSize = 6;

// The single ASCII character a user-perceived character stands for, if it
// is one: "K" itself, or any character canonically equivalent to it (the
// Kelvin sign). Nothing for a letter with an accent, which is another
// character.
std::optional<char> asciiCharacter(std::string_view character) {
    if (character.size() == 1) return character[0];
    if (isAsciiText(character)) return std::nullopt;  // "\r\n"
    const std::string composed = text::nfc(character);
    if (composed.size() == 1 && isAsciiText(composed)) return composed[0];
    return std::nullopt;
}

// One byte per user-perceived character: the ASCII character it stands
// for, or 0 when it stands for none. ASCII text is its own answer ("\r\n"
// is one character there, two bytes here, but neither is a symbol).
SecretString asciiCharacters(std::string_view text) {
    if (isAsciiText(text)) return SecretString(text);
    std::vector<std::string> characters = text::graphemes(text);
    SecretString mapped;
    mapped.reserve(characters.size());
    for (std::string& character : characters) {
        mapped.push_back(asciiCharacter(character).value_or('\0'));
        SecretString::wipe(character);
    }
    return mapped;
}

}  // namespace

SecretString generateSecretKey() {
    const crypto::SecureBytes draws = [] {
        crypto::SecureBytes bytes(secretKeyLength);
        crypto::fillRandom(bytes);
        return bytes;
    }();
    SecretString secret;
    secret.reserve(secretKeyLength);
    for (std::uint8_t byte : draws) secret.push_back(secretKeyAlphabet[byte % secretKeyAlphabet.size()]);
    return secret;
}

SecretString parseSecretKey(std::string_view typed) {
    // Each step's plain result is taken over, and so wiped, at once.
    const SecretString trimmed(text::trimSpacesAndLineEnds(typed));
    const SecretString upper(text::uppercased(trimmed.view()));
    const SecretString characters = asciiCharacters(upper.view());
    std::string_view rest = characters.view();
    if (rest.starts_with(leadingGroup)) rest.remove_prefix(leadingGroup.size());
    SecretString symbols;
    symbols.reserve(rest.size());
    for (char c : rest) {
        if (secretKeyAlphabet.find(c) != std::string_view::npos) symbols.push_back(c);
    }
    return symbols;
}

SecretString formatSecretKey(std::string_view typed) {
    const SecretString symbols = parseSecretKey(typed);
    SecretString display(leadingGroup);
    display.reserve(leadingGroup.size() + symbols.size() + symbols.size() / groupSize + 1);
    for (std::size_t at = 0; at < symbols.size(); at += groupSize) {
        display.push_back('-');
        display.append(symbols.view().substr(at, groupSize));
    }
    return display;
}

}  // namespace vevu::Vault
