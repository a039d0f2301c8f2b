// The app's local vault lies in its data folder for the services it runs
// against: the local development services keep theirs apart from real data.
#include <gtest/gtest.h>

#include <filesystem>

#include "LocalVaultFixtures.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;

fs::perms modeOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

TEST(LocalVaultFolder, EachServiceKeepsItsVaultInItsOwnPrivateFolder) {
    fixtures::TempFolder home("vevu-vault-home");
    fixtures::ScopedVariable dataHome("XDG_DATA_HOME", home.path().string());

    const std::unique_ptr<LocalVaultRecords> local = makeLocalVaultStore(IdentityEndpoints::local());
    const std::unique_ptr<LocalVaultRecords> real = makeLocalVaultStore(IdentityEndpoints::production());
    EXPECT_EQ(local->folder(), home / "Vevu Local Services");
    EXPECT_EQ(real->folder(), home / "Vevu");
    EXPECT_EQ(modeOf(local->folder()), fs::perms::owner_all);

    local->saveLater(fixtures::localvault::versionedRecord(1));
    local->flush();
    EXPECT_EQ(modeOf(home / "Vevu Local Services" / "Vault"), fs::perms::owner_all);
    EXPECT_EQ(modeOf(home / "Vevu Local Services" / "Vault" / "head.json"),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(real->load().has_value()) << "real data never sees the local services' vault";
    EXPECT_TRUE(local->load().has_value());
}

}  // namespace
}  // namespace vevu
