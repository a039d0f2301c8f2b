/*
 * Compares what the user types with the first group of the secret, both reduced by the same
 * parser. The constructor fixes the group, each update stores the text and judges it for misses,
 * and matches() answers from the latest text without changing anything.
 */
#include "crypto/RecoveryKitCheck.hpp"

#include <limits>
#include <utility>

#include "crypto/RecoverySecret.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

namespace {

// The display form split at "-", empty pieces left out; the second piece.
SecretString firstGroupOf(std::string_view secretKey) {
    const SecretString formatted = Vault::formatSecretKey(secretKey);
    const std::string_view display = formatted.view();
    std::size_t piece = 0;
    std::size_t at = 0;
    // For "W1-7K3MQ9-TX2HVR" the pieces are "W1", then "7K3MQ9", which is returned; "W1" alone
    // ends the loop without a second piece.
    while (at <= display.size()) {
        std::size_t end = display.find('-', at);
        if (end == std::string_view::npos) end = display.size();
        if (end > at && ++piece == 2) return SecretString(display.substr(at, end - at));
        at = end + 1;
    }
    return {};
}

}  // namespace

RecoveryKitCheck::RecoveryKitCheck(std::string_view secretKey) : group(firstGroupOf(secretKey)) {}

bool RecoveryKitCheck::matches() const {
    if (group.empty()) return false;
    return Vault::parseSecretKey(typed.view()) == Vault::parseSecretKey(group.view());
}

void RecoveryKitCheck::update(std::string_view text) {
    typed = SecretString(text);
    SecretString attempt = Vault::parseSecretKey(typed.view());
    const SecretString wanted = Vault::parseSecretKey(group.view());
    // Returning here keeps lastMiss, so deleting a symbol and typing the same wrong one again adds
    // no miss.
    if (attempt.size() < wanted.size()) return;  // still typing
    if (attempt == wanted) return;
    if (attempt != lastMiss) {
        if (misses < std::numeric_limits<std::int64_t>::max()) ++misses;
        lastMiss = std::move(attempt);
    }
}

bool operator==(const RecoveryKitCheck& a, const RecoveryKitCheck& b) {
    return a.group == b.group && textEqual(a.typed.view(), b.typed.view()) && a.misses == b.misses &&
           a.lastMiss == b.lastMiss;
}

}  // namespace vevu
