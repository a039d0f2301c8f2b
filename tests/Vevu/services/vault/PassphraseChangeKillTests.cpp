// A passphrase change survives the app being killed while its push is under
// way: the next launch finds the new configuration on disk, marked to be
// pushed, opens the vault with the new passphrase and pushes it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace passphrase_change_kill_tests {

// The fake service starts with a configuration made for the old passphrase. A child process
// unlocks it, changes the passphrase and is killed while its push is held. The test compares two
// copies of the configuration, the service's and the one in the data folder: before the relaunch
// the service has the old one and the folder the new. A new AppModel on that folder then
// bootstraps, which must bring the two together, and unlocks with the new passphrase.
constexpr std::string_view oldPassphrase = "old passphrase 1";
constexpr std::string_view newPassphrase = "new passphrase 2";

class PassphraseChangeKillTest : public fixtures::SyncedModelTest {
protected:
    // The configuration of the account's log's latest "vault" record.
    [[nodiscard]] std::optional<VaultConfigV2> serviceConfig() const {
        const JSONValue vault = fake().control("GET", "/_fake/records/" + account().accountId);
        std::optional<VaultConfigV2> latest;
        // Each match replaces the one before, so the last in the log wins. A vault record without
        // a payload is passed over, and if none has one the result is empty.
        for (const JSONValue& entry : *vault.find("log")->find("records")->arrayValue()) {
            const JSONValue& record = *entry.find("record");
            if (*record.find("collection")->stringValue() == "vault" && record.find("payload"))
                latest = VaultConfigV2::fromJSON(*record.find("payload"));
        }
        return latest;
    }

    // Looks only at requests after the given mark, so that an earlier push does not count.
    [[nodiscard]] bool pushArrived(std::uint64_t after) const {
        for (const std::string& line : requestLines(after))
            if (line == "PUT /v1/sync/records") return true;
        return false;
    }
};

// Only a VevuCryptoError counts as "does not open"; another exception leaves this function and
// fails the test.
bool passphraseOpens(std::string_view passphrase, const VaultConfigV2& config) {
    try {
        (void)Vault::unlockWithPassphrase(crypto::SecretString(passphrase), config);
        return true;
    } catch (const VevuCryptoError&) {
        return false;
    }
}

TEST_F(PassphraseChangeKillTest, AChangeKilledWhileItsPushIsUnderWayRestartsWithTheNewPassphraseStillToPush) {
    // Both halves are needed later: the config to recognise what the service still holds, the dek
    // to check the key after the last unlock.
    const ProvisionedVault made = Vault::provision(crypto::SecretString(oldPassphrase));
    const JSONValue record(
        JSONObject{{"collection", JSONValue("vault")}, {"id", JSONValue("vault")}, {"payload", made.config.toJSON()}});
    (void)fake().control("POST", "/_fake/records/" + account().accountId,
                         JSONValue(JSONObject{{"records", JSONValue(JSONArray{record})}}));
    fixtures::TempFolder data("vevu-passphrase-kill");
    const std::string session = fake().openSession(account().accountId);
    // The push is held, then dropped: the child dies while it waits.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/records").method("PUT").delay(10).dropBefore());

    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    const pid_t child = fixtures::spawnChild({VEVU_CHILD_PassphraseChanger, data.path().string(), fake().origin(),
                                              session, std::string(oldPassphrase), std::string(newPassphrase)},
                                             writeEnd.get());
    writeEnd.reset();
    ASSERT_EQ(fixtures::readFirstLine(readEnd.get(), std::chrono::seconds(60)), "unlocked");
    // Taken once the child reports that it is unlocked, so a push seen after this mark comes from
    // the passphrase change.
    const std::uint64_t unlocked = lastRequest();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The kill waits until the push has reached the service, because the new configuration must be
    // on disk by then. A child that never pushes ends the loop at the deadline and fails the
    // pushArrived assertion.
    while (!pushArrived(unlocked) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(pushArrived(unlocked));
    // The dropped push changed nothing on the service, so the folder is the only place where the
    // new configuration can be found.
    EXPECT_EQ(serviceConfig(), made.config);

    // What the next launch finds.
    const std::optional<LocalVaultRecord> kept = LocalVaultStore(data.path()).load();
    ASSERT_TRUE(kept && kept->snapshot);
    // Without this flag the next launch would have no sign that its configuration is newer than
    // the service's.
    EXPECT_TRUE(kept->needsPush);
    const std::optional<VaultConfigV2> keptConfig = kept->snapshot->resolvedVault();
    ASSERT_TRUE(keptConfig.has_value());
    EXPECT_TRUE(passphraseOpens(newPassphrase, *keptConfig));
    // Both directions matter: a kept configuration that the old passphrase still opened would not
    // be the changed one.
    EXPECT_FALSE(passphraseOpens(oldPassphrase, *keptConfig));

    // The next launch pushes it and opens with the new passphrase.
    fake().clearSwitches();
    fixtures::AppModelParts parts;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    // Only the origin is replaced, so that the model talks to the same fake service as the child
    // did.
    endpoints.origin = *url::Url::parse(fake().origin());
    AppModel model(parts.services(endpoints, std::make_unique<LocalVaultStore>(data.path())));
    // The session goes into the key store before bootstrap runs. The cast is to a reference, so a
    // key store of another type throws instead of giving null.
    dynamic_cast<fixtures::FakeKeyStore&>(*model.keyStore).hold(KeyStore::sessionAccount, session);
    parts.rt.run(model.bootstrap());
    EXPECT_FALSE(model.needsPush.get());
    // Equality alone would also hold if both sides had gone back to the old configuration; the
    // unlock below rules that out.
    EXPECT_EQ(serviceConfig(), model.vaultConfig.get());
    parts.rt.run(model.unlockWithPassphrase(crypto::SecretString(newPassphrase)));
    EXPECT_TRUE(model.dek->has_value());
    // The key is the one provisioned at the start: changing the passphrase changes what opens the
    // vault, not the key inside it.
    EXPECT_EQ(model.dek.get(), made.dek);
}

}  // namespace passphrase_change_kill_tests
}  // namespace vevu
