#include "crypto/RecoveryKitCheck.hpp"

#include <limits>

#include "crypto/RecoverySecret.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

namespace {

// The display form split at "-", empty pieces left out; the second piece.
std::string firstGroupOf(std::string_view secretKey) {
    const std::string display = Vault::formatSecretKey(secretKey);
    std::size_t piece = 0;
    std::size_t at = 0;
    while (at <= display.size()) {
        std::size_t end = display.find('-', at);
        if (end == std::string::npos) end = display.size();
        if (end > at && ++piece == 2) return display.substr(at, end - at);
        at = end + 1;
    }
    return {};
}

}  // namespace

RecoveryKitCheck::RecoveryKitCheck(std::string_view secretKey) : group(firstGroupOf(secretKey)) {}

bool RecoveryKitCheck::matches() const {
    if (group.empty()) return false;
    return Vault::parseSecretKey(typed) == Vault::parseSecretKey(group);
}

void RecoveryKitCheck::update(std::string_view text) {
    typed = std::string(text);
    const std::string attempt = Vault::parseSecretKey(typed);
    const std::string wanted = Vault::parseSecretKey(group);
    if (attempt.size() < wanted.size()) return;  // still typing
    if (attempt == wanted) return;
    if (attempt != lastMiss) {
        if (misses < std::numeric_limits<std::int64_t>::max()) ++misses;
        lastMiss = attempt;
    }
}

bool operator==(const RecoveryKitCheck& a, const RecoveryKitCheck& b) {
    return a.group == b.group && textEqual(a.typed, b.typed) && a.misses == b.misses && a.lastMiss == b.lastMiss;
}

}  // namespace vevu
