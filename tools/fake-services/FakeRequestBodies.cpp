/*
 * Compares the account a body names with the caller's; a mismatch throws from answer, and an
 * absent or null member passes.
 */
#include "FakeRequestBodies.hpp"

#include "FakeAccountStore.hpp"

namespace vevu::fake {

void requireVaultOwner(const JSONObject& body, const FakeAccount& account) {
    const auto owner = optionalMember<std::string>(body, "vaultAccountId");
    if (owner && *owner != account.id) {
        answer(FakeResponse::refusal(409, "vault_owner_mismatch", "This vault belongs to another account."));
    }
}

}  // namespace vevu::fake
