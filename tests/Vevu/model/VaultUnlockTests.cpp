// Opening the vault with the passphrase and the recovery code against the
// fake identity service: the sentences of each failure, the checks before
// any key is derived, and the late key that a lock, a sign-out, another
// account or another unlock leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"

namespace vevu {
namespace vault_unlock_tests {

using fixtures::SyncedDevice;

// Opens a vault provisioned with real keys and checks the model after each attempt: key, notes,
// message, busy flag, and what was saved or sent. Most tests begin with a locked model whose sync
// has already brought the configuration, so an unlock needs only the derivation and no request.
// One test leaves the configuration out to force that sync, and another holds the derivation at a
// gate while the model changes. The vault must be on the service before the device syncs.
class VaultUnlockTest : public fixtures::VaultKeysTest {
protected:
    // A locked model whose lookup brought the account's vault with one note.
    [[nodiscard]] SyncedDevice vaultDevice() {
        storeSnapshot(knownVaultSnapshot({"note-1"}));
        SyncedDevice device = lockedDevice();
        EXPECT_TRUE(device.model->vaultConfig->has_value());
        return device;
    }

    static void unlock(SyncedDevice& device, std::string_view passphrase) {
        device.parts->rt.run(device.model->unlockWithPassphrase(crypto::SecretString(passphrase)));
    }
    static void unlockByCode(SyncedDevice& device, std::string_view code) {
        device.parts->rt.run(device.model->unlockWithRecoveryCode(crypto::SecretString(code)));
    }
};

// Only the id is filled in, as it is what canAcceptUnlockedKey compares.
VevuAccount accountNamed(std::string id) {
    VevuAccount named;
    named.id = std::move(id);
    return named;
}

// The state every failed attempt must end in. Notes are checked beside the key because they become
// readable only with it.
void expectLocked(const AppModel& model) {
    EXPECT_FALSE(model.dek->has_value());
    EXPECT_TRUE(model.notes->empty());
    EXPECT_FALSE(model.isBusy.get());
}

TEST_F(VaultUnlockTest, AWrongPassphraseAndAWrongCodeChangeNothingAndTheRightPassphraseOpens) {
    SyncedDevice device = vaultDevice();
    AppModel& model = *device.model;
    // Baselines are taken after the first sync, whose own saves and requests must not be counted
    // against the failed attempts.
    const std::size_t saves = device.local().saved.size();
    const std::uint64_t before = lastRequest();
    const JSONValue onService = storedSnapshot();

    unlock(device, "not the passphrase");
    EXPECT_EQ(model.errorMessage.get(), "Wrong passphrase");
    expectLocked(model);

    unlockByCode(device, "V1-AAAAAA-AAAAAA-AAAAAA-AAAAAA-AA");
    EXPECT_EQ(model.errorMessage.get(), "That recovery code does not open this vault.");
    expectLocked(model);

    EXPECT_EQ(device.local().saved.size(), saves) << "nothing saved";
    EXPECT_TRUE(requestLines(before).empty()) << "nothing asked of the service";
    EXPECT_EQ(storedSnapshot(), onService);
    EXPECT_EQ(securitySaves(device), 0);

    // The right passphrase follows two failures on the same model, so it also shows that they left
    // nothing behind that blocks an unlock.
    unlock(device, fixtures::knownVaultPassphrase);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(model.dek.get(), fixtures::knownVault().dek);
    EXPECT_EQ(fixtures::ids(model.notes.get()), std::vector<std::string>{"note-1"});
    EXPECT_FALSE(model.isBusy.get());
}

TEST_F(VaultUnlockTest, TypedPassphrasesAndCodesOpenOrFailWithTheirSentence) {
    const std::string code(fixtures::knownRecoveryCode().view());
    std::string lowerCode = code;
    // tolower takes values in the range of unsigned char, so the cast keeps a negative char from
    // being undefined behaviour.
    for (char& c : lowerCode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        const char* name;
        bool byCode;
        std::string typed;
        std::optional<std::string> message;  // none: it opens
    };
    // White space around the right passphrase is forgiven, but three spaces alone are not treated
    // as empty: they reach the key check and get "Wrong passphrase". Letter case matters in a
    // passphrase and not in a recovery code. An empty code has no sentence of its own, unlike an
    // empty passphrase.
    const std::vector<Case> cases = {
        {"empty", false, "", "Enter the vault passphrase you set on vevu.app."},
        {"only spaces are not empty", false, "   ", "Wrong passphrase"},
        {"surrounding spaces", false, "  correct horse 1 \n", std::nullopt},
        {"another letter case", false, "Correct horse 1", "Wrong passphrase"},
        {"the code as the kit shows it", true, code, std::nullopt},
        {"the code in lower case", true, lowerCode, std::nullopt},
        {"an incomplete code", true, code.substr(0, code.size() - 3), "That recovery code does not open this vault."},
        {"an empty code", true, "", "That recovery code does not open this vault."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SyncedDevice device = vaultDevice();
        AppModel& model = *device.model;
        // Preset so that a successful unlock has to clear it, since the expected message is then
        // none.
        model.errorMessage.set("an earlier sentence");
        if (test.byCode) {
            unlockByCode(device, test.typed);
        } else {
            unlock(device, test.typed);
        }
        EXPECT_EQ(model.errorMessage.get(), test.message);
        EXPECT_EQ(model.dek->has_value(), !test.message.has_value());
        EXPECT_FALSE(model.isBusy.get());
    }
}

TEST_F(VaultUnlockTest, WithoutAConfigurationHereTheVaultIsSyncedFirstAndNothingIsDerivedWithoutOne) {
    struct Case {
        const char* name;
        bool serviceUp;
        std::string typed;
        std::string message;
    };
    // The first two cases differ only in the typed text and get the same sentence, so the missing
    // configuration is reported before the empty passphrase is looked at. Once the sync brings the
    // configuration, the empty text is what is refused.
    const std::vector<Case> cases = {
        {"service down", false, fixtures::knownVaultPassphrase.data(),
         "The vault has not synced to this computer yet. Check the network and try again."},
        {"service down, empty passphrase", false, "",
         "The vault has not synced to this computer yet. Check the network and try again."},
        {"the sync brings it, empty passphrase", true, "", "Enter the vault passphrase you set on vevu.app."},
    };
    storeSnapshot(knownVaultSnapshot({}));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fake().clearSwitches();
        // Signed in, and nothing of the vault here yet.
        SyncedDevice device = signedInDevice();
        AppModel& model = *device.model;
        // The key is cleared by hand because lockedDevice() would run the sync that this unlock is
        // meant to start itself.
        model.dek.set(std::nullopt);
        // No method is named, so the switch is not limited to reads or writes.
        if (!test.serviceUp) fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync").status(503));
        // Holds nothing and only counts, to show that each of these refusals comes before a
        // derivation.
        fixtures::DerivationGate gate(0);
        model.beforeKeyDerivation = gate.hook();
        const std::uint64_t before = lastRequest();

        unlock(device, test.typed);

        EXPECT_EQ(model.errorMessage.get(), test.message);
        EXPECT_FALSE(requestLines(before).empty()) << "one vault sync ran";
        EXPECT_EQ(gate.entered(), 0);
        EXPECT_EQ(model.vaultConfig->has_value(), test.serviceUp);
        expectLocked(model);
    }
}

// The derivation runs on a worker, so the model can change before its key comes back. In each case
// the key itself is correct and must still be dropped, without a message and without leaving the
// model busy.
TEST_F(VaultUnlockTest, AKeyThatArrivesAfterTheModelChangedNeverOpensTheVault) {
    struct Case {
        const char* name;
        std::function<void(SyncedDevice&)> meanwhile;
        bool openedByAnotherUnlock;
    };
    const std::vector<Case> cases = {
        {"a lock", [](SyncedDevice& d) { d.model->lockVault(); }, false},
        {"a sign-out", [](SyncedDevice& d) { d.parts->rt.run(d.model->signOut()); }, false},
        {"another account", [](SyncedDevice& d) { d.model->account.set(accountNamed("acct-other")); }, false},
        {"a second unlock that opened first",
         [](SyncedDevice& d) {
             // The gate holds only the first derivation. This one gets index 2, which is above the
             // limit of 1, so it runs through while the first still waits.
             d.parts->rt.run(d.model->unlockWithPassphrase(fixtures::knownPassphrase()));
             EXPECT_TRUE(d.model->dek->has_value());
         },
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fixtures::DerivationGate gate;
        SyncedDevice device = vaultDevice();
        AppModel& model = *device.model;
        model.beforeKeyDerivation = gate.hook();
        // Spawned so that the test can act on the main thread while this unlock waits at the gate.
        const auto held =
            async::spawn(device.parts->rt.runtime, model.unlockWithPassphrase(fixtures::knownPassphrase()));
        awaitDerivation(device, gate);
        EXPECT_TRUE(model.isBusy.get());

        test.meanwhile(device);
        // Counted after the change and not before, because the second unlock may save the security
        // state for itself. Only a save caused by the late key would raise the number from here
        // on.
        const int startsBefore = securitySaves(device);
        gate.release();
        ASSERT_TRUE(device.parts->rt.runUntilDone(held));

        EXPECT_EQ(securitySaves(device), startsBefore) << "no unlocked start for the late key";
        EXPECT_EQ(model.dek->has_value(), test.openedByAnotherUnlock);
        EXPECT_EQ(model.errorMessage.get(), std::nullopt);
        EXPECT_FALSE(model.isBusy.get());
        // Notes are rightly present when the other unlock opened the vault, so they are checked
        // only where the vault must stay closed.
        if (!test.openedByAnotherUnlock) {
            EXPECT_TRUE(model.notes->empty());
        }
    }
}

// Calls the acceptance check directly, with no derivation involved. The arguments or one model
// field change between calls, so each refusal can be traced to a single condition.
TEST_F(VaultUnlockTest, TheAcceptanceTestComparesEpochAccountSessionAndKeyInThatOrder) {
    SyncedDevice device = vaultDevice();
    AppModel& model = *device.model;
    const std::int64_t epoch = model.vaultKeyEpoch;
    EXPECT_TRUE(model.canAcceptUnlockedKey(epoch, std::nullopt)) << "no account on both sides";
    EXPECT_FALSE(model.canAcceptUnlockedKey(epoch + 1, std::nullopt));
    EXPECT_FALSE(model.canAcceptUnlockedKey(epoch, "acct-1")) << "an account on one side only";
    model.account.set(accountNamed("acct-1"));
    EXPECT_TRUE(model.canAcceptUnlockedKey(epoch, "acct-1"));
    // The account must match in both directions: an unlock started without an account is refused
    // once one is present, just as the reverse was above.
    EXPECT_FALSE(model.canAcceptUnlockedKey(epoch, std::nullopt));
    EXPECT_FALSE(model.canAcceptUnlockedKey(epoch, "acct-2"));
    // The epoch and the account still match here, so the ended session alone causes the refusal.
    // It is restored before the key is tested.
    model.signedIn.set(false);
    EXPECT_FALSE(model.canAcceptUnlockedKey(epoch, "acct-1"));
    model.signedIn.set(true);
    // A key already in place refuses another, even this same one. That is the rule that drops the
    // slower of two unlocks.
    model.dek.set(fixtures::knownVault().dek);
    EXPECT_FALSE(model.canAcceptUnlockedKey(epoch, "acct-1"));
}

}  // namespace vault_unlock_tests
}  // namespace vevu
