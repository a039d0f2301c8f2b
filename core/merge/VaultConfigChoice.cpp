#include "merge/VaultConfigChoice.hpp"

#include "model/TextEquality.hpp"

namespace vevu::VaultMerge {
namespace {

bool holdsKeyPair(const VaultConfigV2& config) { return config.wrapPublicJwk && config.wrapPrivateWrap; }

void takeKeyPair(VaultConfigV2& into, const VaultConfigV2& from) {
    into.wrapPublicJwk = from.wrapPublicJwk;
    into.wrapPrivateWrap = from.wrapPrivateWrap;
    into.wrapKeyCreatedAt = from.wrapKeyCreatedAt;
}

}  // namespace

std::optional<VaultConfigV2> pickVault(const std::optional<VaultConfigV2>& local,
                                       const std::optional<VaultConfigV2>& remote, bool remoteWinsSettings) {
    if (!local) return remote;
    if (!remote) return local;
    const VaultConfigV2& settingsSide = remoteWinsSettings ? *remote : *local;
    if (!textEqual(local->passphraseSalt, remote->passphraseSalt)) return settingsSide;

    // Comparisons false for a time that is not a number, which then ties.
    const double localWraps = local->wrapsUpdatedAt.value_or(0);
    const double remoteWraps = remote->wrapsUpdatedAt.value_or(0);
    const VaultConfigV2& chosen = localWraps > remoteWraps   ? *local
                                  : remoteWraps > localWraps ? *remote
                                                             : settingsSide;
    return keepWrapKeyPair(chosen, *local, *remote);
}

VaultConfigV2 keepWrapKeyPair(VaultConfigV2 chosen, const VaultConfigV2& local, const VaultConfigV2& remote) {
    const bool localPair = holdsKeyPair(local);
    const bool remotePair = holdsKeyPair(remote);
    if (!localPair && !remotePair) return chosen;
    if (localPair != remotePair) {
        takeKeyPair(chosen, localPair ? local : remote);
        return chosen;
    }
    if (*local.wrapPublicJwk == *remote.wrapPublicJwk) return chosen;
    const double localCreated = local.wrapKeyCreatedAt.value_or(0);
    const double remoteCreated = remote.wrapKeyCreatedAt.value_or(0);
    if (localCreated < remoteCreated) takeKeyPair(chosen, local);
    if (remoteCreated < localCreated) takeKeyPair(chosen, remote);
    return chosen;
}

}  // namespace vevu::VaultMerge
