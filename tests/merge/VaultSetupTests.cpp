#include <gtest/gtest.h>

#include "SnapshotFixtures.hpp"
#include "merge/VaultSetup.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;

// The first flag settles the phase alone; the second only separates create from loading when the
// first is false.
TEST(VaultSetupPhase, ExistingVaultUnlocksEvenBeforeTheLookupSettles) {
    EXPECT_EQ(vaultSetupPhase(true, false), VaultSetupPhase::unlock);
    EXPECT_EQ(vaultSetupPhase(true, true), VaultSetupPhase::unlock);
    EXPECT_EQ(vaultSetupPhase(false, true), VaultSetupPhase::create);
    EXPECT_EQ(vaultSetupPhase(false, false), VaultSetupPhase::loading);
}

TEST(VaultMissingFromPull, OnlyContentWithoutAConfigurationIsRefused) {
    struct Case {
        const char* name;
        // The inside of a JSON object without its braces, so an empty text stands for an empty
        // snapshot.
        std::string members;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"configuration, no rows", R"("vault":)" + config("c2FsdA=="), false},
        {"configuration in settings, with content",
         R"("settings":{"vault":)" + config("c2FsdA==") + R"(},"notes":)" + list({note("a", 1)}), false},
        {"only brains and tags", R"("brains":[{"id":"b","name":"B"}],"tags":[{"id":"t","name":)" + kSealed + "}]",
         false},
        {"one thought", R"("notes":)" + list({note("a", 1)}), true},
        {"one todo", R"("todos":)" + list({todo("t", 1)}), true},
        {"one attachment", R"("attachments":)" + list({attachment("att-1", 1, false)}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VaultSnapshot snapshot = document(c.members);
        if (c.refused) {
            // The assertion after this stops the test when nothing was thrown, before the error is
            // dereferenced for its message.
            const auto error = fixtures::errorOf<VaultMissingFromPull>([&] { VaultMissingFromPull::check(snapshot); });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->errorDescription(),
                      "This device could not load the account's vault. Check the network and try again.");
        } else {
            EXPECT_NO_THROW(VaultMissingFromPull::check(snapshot));
        }
    }
}

}  // namespace
}  // namespace vevu
