/*
 * Picks one of two vault configurations and settles which wrapping key pair goes with it.
 * chosenVault makes the whole choice by salt and wrap time; pickVault then lets keepWrapKeyPair
 * replace the pair, but only when the salts are equal.
 */
#include "merge/VaultConfigChoice.hpp"

#include "model/TextEquality.hpp"

namespace vevu::VaultMerge {
// The creation time is not required; a pair without one counts as created at 0.
bool holdsWrapKeyPair(const VaultConfigV2& config) { return config.wrapPublicJwk && config.wrapPrivateWrap; }

void takeWrapKeyPair(VaultConfigV2& into, const VaultConfigV2& from) {
    into.wrapPublicJwk = from.wrapPublicJwk;
    into.wrapPrivateWrap = from.wrapPrivateWrap;
    into.wrapKeyCreatedAt = from.wrapKeyCreatedAt;
}

const VaultConfigV2& chosenVault(const VaultConfigV2& local, const VaultConfigV2& remote, bool remoteWinsSettings) {
    const VaultConfigV2& settingsSide = remoteWinsSettings ? remote : local;
    if (!textEqual(local.passphraseSalt, remote.passphraseSalt)) return settingsSide;
    // Comparisons false for a time that is not a number, which then ties.
    const double localWraps = local.wrapsUpdatedAt.value_or(0);
    const double remoteWraps = remote.wrapsUpdatedAt.value_or(0);
    // Wrap times 5 and 3 choose local whichever side wins the settings; 5 and 5 leave it to the
    // settings side.
    return localWraps > remoteWraps ? local : remoteWraps > localWraps ? remote : settingsSide;
}

std::optional<VaultConfigV2> pickVault(const std::optional<VaultConfigV2>& local,
                                       const std::optional<VaultConfigV2>& remote, bool remoteWinsSettings) {
    if (!local) return remote;
    if (!remote) return local;
    const VaultConfigV2& chosen = chosenVault(*local, *remote, remoteWinsSettings);
    // Under different salts the choice keeps its own key pair, so nothing from the other side is
    // mixed in.
    if (!textEqual(local->passphraseSalt, remote->passphraseSalt)) return chosen;
    return keepWrapKeyPair(chosen, *local, *remote);
}

VaultConfigV2 keepWrapKeyPair(VaultConfigV2 chosen, const VaultConfigV2& local, const VaultConfigV2& remote) {
    const bool localPair = holdsWrapKeyPair(local);
    const bool remotePair = holdsWrapKeyPair(remote);
    if (!localPair && !remotePair) return chosen;
    if (localPair != remotePair) {
        takeWrapKeyPair(chosen, localPair ? local : remote);
        return chosen;
    }
    // Both sides hold a pair from here on, so the public keys can be dereferenced.
    if (*local.wrapPublicJwk == *remote.wrapPublicJwk) return chosen;
    const double localCreated = local.wrapKeyCreatedAt.value_or(0);
    const double remoteCreated = remote.wrapKeyCreatedAt.value_or(0);
    // At most one of these two conditions holds; on equal times neither does, and the chosen pair
    // stays.
    if (localCreated < remoteCreated) takeWrapKeyPair(chosen, local);
    if (remoteCreated < localCreated) takeWrapKeyPair(chosen, remote);
    return chosen;
}

}  // namespace vevu::VaultMerge
