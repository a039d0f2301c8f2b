// The recovery secret as the user types or pastes it back (any text), and
// the check that follows the user typing its first group. The symbols found
// are always symbols of the alphabet, the display form reads back as the same
// symbols, and the check never counts below zero or matches an empty group.
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "crypto/RecoveryKitCheck.hpp"
#include "crypto/RecoverySecret.hpp"
#include "platform/text/Utf.hpp"

using namespace vevu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    fuzz::ByteReader input(data, size);
    const std::string secret = input.text(64);
    const std::string typed = input.text(1024);
    // Typed and pasted text reaches these as UTF-8.
    if (!text::isValidUtf8(secret) || !text::isValidUtf8(typed)) return 0;

    const SecretString symbols = Vault::parseSecretKey(typed);
    for (const char c : symbols.view()) {
        fuzz::require(Vault::secretKeyAlphabet.find(c) != std::string_view::npos, "only symbols of the alphabet");
    }
    const SecretString shown = Vault::formatSecretKey(typed);
    fuzz::require(shown.view().starts_with("W1"), "the display form starts with its leading group");
    fuzz::require(Vault::parseSecretKey(shown.view()) == symbols.view(), "the display form reads back as the symbols");
    fuzz::require(Vault::formatSecretKey(symbols.view()) == shown.view(), "the symbols show as the text does");

    // The field's text after each of a few edits.
    RecoveryKitCheck check(secret);
    for (int edit = 0; edit < 16 && !input.empty(); ++edit) {
        const std::string field = input.text(40);
        if (!text::isValidUtf8(field)) continue;
        check.update(field);
        fuzz::require(check.misses >= 0, "misses never count below zero");
        fuzz::require(!check.matches() || !check.group.empty(), "an empty group never matches");
    }
    return 0;
}
