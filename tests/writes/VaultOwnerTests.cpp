// Whether the local vault stays when an account signs in.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "writes/VaultOwner.hpp"

namespace vevu {
namespace {

TEST(VaultOwner, OnlyTheRecordedOwnerKeepsTheLocalVault) {
    using VaultOwner::Claim;
    struct Case {
        std::optional<std::string> owner;
        bool hasLocalVault;
        Claim claim;
    };
    const Case cases[] = {
        {std::nullopt, false, Claim::keep},  // nothing to clear
        {std::nullopt, true, Claim::clear},  // nobody can say whose it is
        {"", false, Claim::keep},
        {"", true, Claim::clear},
        {"acct-1", true, Claim::keep},
        {"acct-1", false, Claim::keep},
        {"acct-2", true, Claim::clear},
        {"acct-2", false, Claim::clear},  // another account: cleared with or without a vault
        {"ACCT-1", true, Claim::clear},   // letter case counts
        {"ACCT-1", false, Claim::clear},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VaultOwner::claim(c.owner, c.hasLocalVault, "acct-1"), c.claim)
            << c.owner.value_or("(none)") << " local " << c.hasLocalVault;
    }
}

}  // namespace
}  // namespace vevu
