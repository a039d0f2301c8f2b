// Deciding what to do about the vault itself: whether it is still being
// looked up, is to be created or is to be unlocked, and whether a pulled copy
// of it may be adopted at all.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/VaultSnapshot.hpp"

namespace vevu {

enum class VaultSetupPhase : std::uint8_t {
    loading,  // not yet known whether the account has a vault
    create,   // the account has no vault: one is to be created
    unlock,   // the account has a vault: it is to be unlocked
};

// An existing vault is unlocked even before the look-up settles; without one,
// it is created once the look-up has settled.
[[nodiscard]] VaultSetupPhase vaultSetupPhase(bool vaultExists, bool lookupSettled) noexcept;

// A pulled vault that lost its configuration while it still holds the
// user's thoughts, todos or attachments: adopting it would leave content no
// key opens.
class VaultMissingFromPull : public std::runtime_error {
public:
    VaultMissingFromPull();

    // Passes when the snapshot has a configuration (its own or the one in
    // its settings), or holds no thoughts, todos or attachments; throws
    // VaultMissingFromPull otherwise. Brains, tags and the other collections
    // do not count as content.
    static void check(const VaultSnapshot& snapshot);

    // "This device could not load the account's vault. Check the network and
    // try again."
    [[nodiscard]] std::string errorDescription() const { return what(); }

    friend bool operator==(const VaultMissingFromPull&, const VaultMissingFromPull&) noexcept { return true; }
};

}  // namespace vevu
