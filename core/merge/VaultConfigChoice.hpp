// Choosing one vault configuration when two copies of the vault carry one
// each, and settling which of the account's two wrapping key pairs it keeps.
#pragma once

#include <optional>

#include "model/VaultConfigV2.hpp"

namespace vevu::VaultMerge {

// The configuration to keep:
//  - one side has none: the other side's (none when neither has one);
//  - different passphrase salts: the `remoteWinsSettings` side's, whole,
//    key pair included;
//  - equal salts: the one with the later `wrapsUpdatedAt` (absent counts as
//    0), the `remoteWinsSettings` side's on equal times, with its key pair
//    settled by keepWrapKeyPair.
// Of two configurations, the one chosen whole, before any key pair is
// settled: with different passphrase salts the `remoteWinsSettings` side's;
// with equal ones the later `wrapsUpdatedAt` (absent counts as 0), the
// `remoteWinsSettings` side's on equal times.
[[nodiscard]] const VaultConfigV2& chosenVault(const VaultConfigV2& local, const VaultConfigV2& remote,
                                               bool remoteWinsSettings);

// The configuration holds a wrapping key pair: both the public key and the
// sealed private key.
[[nodiscard]] bool holdsWrapKeyPair(const VaultConfigV2& config);
// `into` with the key pair of `from`: public key, sealed private key and
// creation time, always together.
void takeWrapKeyPair(VaultConfigV2& into, const VaultConfigV2& from);

[[nodiscard]] std::optional<VaultConfigV2> pickVault(const std::optional<VaultConfigV2>& local,
                                                     const std::optional<VaultConfigV2>& remote,
                                                     bool remoteWinsSettings);

// The chosen configuration with the key pair (`wrapPublicJwk`,
// `wrapPrivateWrap` and `wrapKeyCreatedAt`, always taken together) that the
// account keeps. A side holds a pair when it has both the public key and the
// sealed private key:
//  - neither side holds one: `chosen` unchanged;
//  - one side holds one: that side's pair;
//  - both hold the same public key: `chosen` keeps its own pair;
//  - both hold different ones: the pair created first (absent time counts
//    as 0), `chosen`'s own on equal times.
[[nodiscard]] VaultConfigV2 keepWrapKeyPair(VaultConfigV2 chosen, const VaultConfigV2& local,
                                            const VaultConfigV2& remote);

}  // namespace vevu::VaultMerge
