// Whether the local vault may stay when an account signs in: it belongs to
// the account recorded as its owner, and to no other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::VaultOwner {

enum class Claim {
    keep,   // the local vault stays
    clear,  // the local vault must be cleared
};

// With no recorded owner (absent or empty) a local vault is cleared, since
// nobody can say whose it is; with none there is nothing to clear. A
// recorded owner keeps the vault only for exactly that account (letter case
// counts), and any other account clears it.
[[nodiscard]] Claim claim(const std::optional<std::string>& owner, bool hasLocalVault, std::string_view accountId);

}  // namespace vevu::VaultOwner
