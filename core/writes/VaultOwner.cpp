/*
 * Decides whether a local vault stays at sign-in; without a recorded owner the account id is not
 * looked at.
 */
#include "writes/VaultOwner.hpp"

#include "model/TextEquality.hpp"

namespace vevu::VaultOwner {

Claim claim(const std::optional<std::string>& owner, bool hasLocalVault, std::string_view accountId) {
    if (!owner || owner->empty()) return hasLocalVault ? Claim::clear : Claim::keep;
    return textEqual(*owner, accountId) ? Claim::keep : Claim::clear;
}

}  // namespace vevu::VaultOwner
