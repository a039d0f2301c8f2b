/*
 * Picks the sentence for a kind before the base is built, since runtime_error takes its text only
 * at construction.
 */
#include "Vevu/model/state/RecoveryKitError.hpp"

#include "identity/ServiceHosts.hpp"

namespace vevu {

namespace {

std::string describeRecoveryKitError(RecoveryKitError::Kind kind) {
    switch (kind) {
        case RecoveryKitError::Kind::locked: return "Unlock the vault first.";
        case RecoveryKitError::Kind::missing:
            return "This vault has no sealed recovery kit yet. Make a new one on " + std::string(hosts::publicWebHost) +
                   ".";
    }
    // Reached only by a value outside the enum; what() is then empty.
    return {};
}

}  // namespace

RecoveryKitError::RecoveryKitError(Kind kind) : std::runtime_error(describeRecoveryKitError(kind)), kind_(kind) {}

}  // namespace vevu
