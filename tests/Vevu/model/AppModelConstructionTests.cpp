/*
 * Builds models on temporary parts and checks what is settled at construction: the claim id, the
 * exclusive hold on the data folder, the place of the attachment files and the endpoints. A model
 * holds its folder for as long as it lives, so tests that need two at once use two sets of parts.
 * The last tests call AppDataFolder without a model, for the names that keep local services apart
 * and the permissions of the folder.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/ports/AppDataFolder.hpp"
#include "support/AppModelFixture.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace model_construction_tests {

// "linux", "-" and a UUID: 8-4-4-4-12 hexadecimal digits.
bool isLinuxClaimId(const std::string& id) {
    const std::string prefix = "linux-";
    // rfind from position 0 tests for the prefix. The length must be exactly 6 + 36 = 42, which
    // also keeps the indexing below within the string.
    if (id.rfind(prefix, 0) != 0 || id.size() != prefix.size() + 36) return false;
    for (std::size_t i = 0; i < 36; ++i) {
        const char c = id[prefix.size() + i];
        // The dashes follow from the group lengths: 8, then 8 + 1 + 4 = 13, then 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Digits of either case pass. The cast is needed because isxdigit is undefined for a
        // negative char.
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

TEST(AppModelConstruction, EveryModelClaimsMailWithADeviceIdOfItsOwn) {
    fixtures::AppModelParts parts;
    fixtures::AppModelParts otherParts;  // one model per data folder
    const auto first = parts.makeModel();
    const auto second = otherParts.makeModel();
    EXPECT_TRUE(isLinuxClaimId(first->mailboxClaimDevice)) << first->mailboxClaimDevice;
    EXPECT_TRUE(isLinuxClaimId(second->mailboxClaimDevice)) << second->mailboxClaimDevice;
    EXPECT_NE(first->mailboxClaimDevice, second->mailboxClaimDevice);
}

TEST(AppModelConstruction, ASecondModelOnTheSameDataFolderIsRefusedUntilTheFirstIsGone) {
    fixtures::AppModelParts parts;
    auto first = parts.makeModel();
    // Caught by hand instead of with EXPECT_THROW, so that the folder named in the error can be
    // checked as well.
    try {
        (void)parts.makeModel();
        ADD_FAILURE() << "a second model took the data folder";
    } catch (const DataFolderInUseError& error) {
        EXPECT_EQ(error.folder(), parts.data.path());
    }
    // Destroying the first model gives up its hold. The refused attempt must not have disturbed
    // the folder either, or the next one would fail.
    first.reset();
    EXPECT_NO_THROW((void)parts.makeModel());
}

TEST(AppModelConstruction, TheAttachmentFilesLieBesideTheVaultInTheDataFolder) {
    fixtures::AppModelParts parts;
    const auto model = parts.makeModel();
    EXPECT_EQ(model->local->folder(), parts.data.path());
    EXPECT_EQ(model->files.directory(), parts.data.path() / "Files");
}

TEST(AppModelConstruction, BuildingAModelStartsNoTaskAndKeepsTheGivenEndpoints) {
    fixtures::AppModelParts parts;
    // Empties the queue first, so that a task counted below can only come from building the model.
    parts.rt.drain();
    const IdentityEndpoints endpoints = IdentityEndpoints::local(7);
    const auto model = parts.makeModel(endpoints);
    EXPECT_EQ(parts.rt.main.pendingCount(), 0u);
    EXPECT_EQ(model->identity->endpoints(), endpoints);
    EXPECT_EQ(parts.notifications.calls, std::vector<std::string>{});
}

TEST(AppDataFolder, LocalServicesKeepTheirDataAndSecretsApart) {
    struct Case {
        std::vector<std::string> arguments;
        const char* folder;
        const char* service;
    };
    // The port offset alone changes neither name, and with local services on it makes no
    // difference to them, so local runs with different offsets share a folder.
    const std::vector<Case> cases = {
        {{"vevu"}, "Vevu", "app.vevu.macos.vault"},
        {{"vevu", "-VevuLocalServices"}, "Vevu Local Services", "app.vevu.macos.vault.local-services"},
        {{"vevu", "-VevuLocalServices", "-VevuLocalPortOffset", "3"},
         "Vevu Local Services",
         "app.vevu.macos.vault.local-services"},
        {{"vevu", "-VevuLocalPortOffset", "3"}, "Vevu", "app.vevu.macos.vault"},
    };
    for (const Case& c : cases) {
        const IdentityEndpoints endpoints = IdentityEndpoints::resolved(c.arguments, true);
        // Each case has a different number of arguments, so the count is enough to tell which one
        // failed.
        EXPECT_EQ(AppDataFolder::name(endpoints), c.folder) << c.arguments.size();
        EXPECT_EQ(AppDataFolder::keyStoreService(endpoints), c.service) << c.arguments.size();
    }
}

TEST(AppDataFolder, TheDataFolderIsPrivateToItsOwner) {
    fixtures::TempFolder home("vevu-data-home");
    // The folder is declared before the variable that points to it, so it is still there when the
    // variable goes.
    fixtures::ScopedVariable dataHome("XDG_DATA_HOME", home.path().string());
    // One an older build left open to others is closed.
    std::filesystem::create_directories(home.path() / "Vevu");
    // Replaces the mode with 0744, which make has to tighten on a folder that already exists.
    std::filesystem::permissions(home.path() / "Vevu", std::filesystem::perms::owner_all |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    const auto made = AppDataFolder::make(IdentityEndpoints::production());
    const auto local = AppDataFolder::make(IdentityEndpoints::local());
    EXPECT_EQ(made, home.path() / "Vevu");
    EXPECT_EQ(local, home.path() / "Vevu Local Services");
    for (const auto& folder : {made, local}) {
        // The mask drops the set-id and sticky bits, leaving the nine permission bits, which must
        // be 0700.
        EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << folder;
    }
}

}  // namespace model_construction_tests
}  // namespace vevu
