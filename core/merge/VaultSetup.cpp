/*
 * Maps two yes-or-no answers to a setup phase, and rejects by exception a snapshot that holds
 * content but no configuration.
 */
#include "merge/VaultSetup.hpp"

namespace vevu {

VaultSetupPhase vaultSetupPhase(bool vaultExists, bool lookupSettled) noexcept {
    if (vaultExists) return VaultSetupPhase::unlock;
    return lookupSettled ? VaultSetupPhase::create : VaultSetupPhase::loading;
}

VaultMissingFromPull::VaultMissingFromPull()
    : std::runtime_error("This device could not load the account's vault. Check the network and try again.") {}

void VaultMissingFromPull::check(const VaultSnapshot& snapshot) {
    if (snapshot.resolvedVault()) return;
    // An absent attachment list counts the same as an empty one.
    const bool noAttachments = !snapshot.attachments || snapshot.attachments->empty();
    if (snapshot.notes.empty() && snapshot.todos.empty() && noAttachments) return;
    throw VaultMissingFromPull();
}

}  // namespace vevu
