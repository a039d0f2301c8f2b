// Follows the user typing the first group of the recovery secret back, to
// make sure the kit was really written down. Case, spaces, dashes and a
// leading "W1" do not matter. A wrong attempt is counted once it is as long
// as the group; the same wrong text twice in a row counts once.
#pragma once

#include <cstdint>
#include <string_view>

#include "crypto/VaultEnvelope.hpp"

namespace vevu {

// Every text it holds is a piece of the secret, or an attempt at one.
struct RecoveryKitCheck {
    // Misses after which a hint is shown.
    static constexpr std::int64_t hintAfterMisses = 2;

    SecretString group;  // the first group of 6 symbols after "W1"; empty when there is none
    SecretString typed;  // the input field's text, as typed
    std::int64_t misses = 0;
    SecretString lastMiss;  // the parsed form of the last attempt counted as wrong

    // From the secret in any form.
    explicit RecoveryKitCheck(std::string_view secretKey);

    // Called with the field's text on every change.
    void update(std::string_view text);

    // The typed text is the group. Never true for an empty group.
    [[nodiscard]] bool matches() const;
    [[nodiscard]] bool showsHint() const { return misses >= hintAfterMisses; }

    // All four fields; the typed text by canonical equivalence.
    friend bool operator==(const RecoveryKitCheck& a, const RecoveryKitCheck& b);
};

}  // namespace vevu
