// The recovery kit on demand and the passphrase change against the fake
// identity service: the checks, each outcome of the sync, the re-wrap and
// the push, and two computers changing the passphrase at the same moment.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/state/RecoveryKitError.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"

namespace vevu {
namespace passphrase_change_tests {

using fixtures::SyncedDevice;

// The shortest passphrase that passes the length check: five letters, a space and two digits.
// "seven 7" in the checks below is one unit shorter and is refused.
constexpr std::string_view changedPassphrase = "eight 88";  // 8 UTF-16 code units

// A test usually puts a known vault on the service, opens it on a device and calls change(). The
// result is then compared in the model, in the device's local store and, through serviceConfig(),
// on the service.
class PassphraseChangeTest : public fixtures::VaultKeysTest {
protected:
    // A model that unlocked the account's vault (kept as one whole snapshot
    // by the service) with the known passphrase.
    [[nodiscard]] SyncedDevice unlockedDevice(bool withKit = true) {
        // Stored before the device is opened, because the device fetches its vault from there.
        // Each call also puts the service back to the known vault.
        storeSnapshot(knownVaultSnapshot({"note-1"}, withKit));
        return openedDevice();
    }
    [[nodiscard]] SyncedDevice openedDevice() {
        // Stores nothing itself, so a second call opens another computer on whatever vault the
        // service holds at that moment.
        SyncedDevice device = lockedDevice();
        device.parts->rt.run(device.model->unlockWithPassphrase(fixtures::knownPassphrase()));
        EXPECT_TRUE(device.model->dek->has_value());
        return device;
    }

    // Without a confirmation the new passphrase is repeated, so only the test of a differing one
    // has to pass it. An empty result means success; otherwise it is the text for the user.
    static std::optional<std::string> change(SyncedDevice& device, std::string_view current, std::string_view next,
                                             std::optional<std::string_view> confirmation = std::nullopt) {
        return device.parts->rt.run(device.model->changePassphrase(crypto::SecretString(current),
                                                                   crypto::SecretString(next),
                                                                   crypto::SecretString(confirmation.value_or(next))));
    }

    // The configuration the service keeps in the account's whole snapshot.
    [[nodiscard]] std::optional<VaultConfigV2> serviceConfig() const {
        // Parsed anew from what the service holds at each call, so it proves what was pushed and
        // not what the device believes.
        return VaultSnapshot::fromJSON(storedSnapshot()).resolvedVault();
    }
};

// The passphrase opens the configuration to the model's key.
bool opens(const AppModel& model, std::string_view passphrase) {
    try {
        // Needs both a configuration and a key in the model, as both are dereferenced. A wrong
        // passphrase throws and counts as no; a passphrase that opens the configuration to some
        // other key fails the comparison.
        return Vault::unlockWithPassphrase(crypto::SecretString(passphrase), **model.vaultConfig) == **model.dek;
    } catch (const VevuCryptoError&) {
        return false;
    }
}

TEST_F(PassphraseChangeTest, TheKitOnDemandNeedsTheKeyAndASealedCopy) {
    SyncedDevice device = unlockedDevice();
    AppModel& model = *device.model;
    EXPECT_EQ(std::string(model.recoveryKitSecret().view()), std::string(fixtures::knownRecoveryCode().view()));

    // Asks for the kit anew at each call and returns the error it raised. An exception of another
    // type is not caught and fails the test.
    const auto failure = [&model]() -> std::optional<RecoveryKitError> {
        try {
            (void)model.recoveryKitSecret();
        } catch (const RecoveryKitError& error) {
            return error;
        }
        return std::nullopt;
    };
    // The key is still there, so the missing sealed copy is the only reason to fail.
    VaultConfigV2 withoutKit = fixtures::knownVault().config;
    withoutKit.recoveryKitWrap.reset();
    model.vaultConfig.set(withoutKit);
    EXPECT_EQ(failure(), RecoveryKitError(RecoveryKitError::Kind::missing));
    EXPECT_EQ(failure()->errorDescription(), "This vault has no sealed recovery kit yet. Make a new one on vevu.app.");
    model.vaultConfig.set(std::nullopt);
    EXPECT_EQ(failure(), RecoveryKitError(RecoveryKitError::Kind::missing));
    // The configuration was set to nothing just above. That the answer is now "locked" and not
    // "missing" shows that the key is checked first.
    model.lockVault();
    EXPECT_EQ(failure(), RecoveryKitError(RecoveryKitError::Kind::locked));
    EXPECT_EQ(failure()->errorDescription(), "Unlock the vault first.");

    model.vaultConfig.set(fixtures::knownVault().config);
    // There is a key and a sealed kit, so both earlier checks pass and the failure comes from
    // opening the kit. It surfaces as a crypto error, not as a RecoveryKitError.
    model.dek.set(crypto::SymmetricKey::random());
    EXPECT_THROW((void)model.recoveryKitSecret(), VevuCryptoError) << "a kit sealed under another key";
}

TEST_F(PassphraseChangeTest, AConfirmedKitIsSavedAndNotOfferedAgain) {
    SyncedDevice device = unlockedDevice();
    AppModel& model = *device.model;
    // Unlocking has put the kit on offer. Without that there would be nothing to acknowledge.
    ASSERT_TRUE(model.recoveryKit->has_value());

    model.acknowledgeRecoveryKit();

    EXPECT_EQ(model.recoveryKit.get(), std::nullopt);
    EXPECT_TRUE(model.recoveryAcknowledged.get());
    // The confirmation has to be in the local store as well as in the model.
    ASSERT_TRUE(device.local().stored.has_value());
    EXPECT_TRUE(device.local().stored->recoveryAcknowledged);
    // Unlocking is what offered the kit the first time, so a second unlock shows whether the
    // confirmation holds.
    model.lockVault();
    device.parts->rt.run(model.unlockWithPassphrase(fixtures::knownPassphrase()));
    EXPECT_EQ(model.recoveryKit.get(), std::nullopt);
}

TEST_F(PassphraseChangeTest, TheChecksRefuseBeforeAnySyncOrDerivation) {
    struct Case {
        const char* name;
        bool locked;
        std::string next;
        std::string confirmation;
        std::string result;
    };
    // The current passphrase is right in every row, so each refusal comes from the one thing that
    // row gets wrong.
    const std::vector<Case> cases = {
        {"a confirmation that differs", false, "long enough 1", "long enough 2", "Those passphrases do not match."},
        {"seven code units", false, "seven 7", "seven 7", "Use at least 8 characters for the vault passphrase."},
        {"locked", true, "long enough 1", "long enough 1", "Unlock the vault first."},
    };
    SyncedDevice device = unlockedDevice();
    AppModel& model = *device.model;
    // The hook counts the key derivations that are reached. A count of 0 shows that the refusal
    // came before that costly step.
    fixtures::DerivationGate gate(0);
    model.beforeKeyDerivation = gate.hook();
    const VaultConfigV2 before = **model.vaultConfig;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The vault is not unlocked again afterwards, so the locked case has to stay last in the
        // list.
        if (test.locked) model.lockVault();
        const std::uint64_t sent = lastRequest();
        EXPECT_EQ(change(device, fixtures::knownVaultPassphrase, test.next, test.confirmation), test.result);
        EXPECT_TRUE(requestLines(sent).empty());
        EXPECT_EQ(gate.entered(), 0);
        // Holds for the locked case too: locking takes the key away but leaves the configuration.
        EXPECT_EQ(model.vaultConfig.get(), before);
    }
}

TEST_F(PassphraseChangeTest, TheNewPassphraseOpensTheSameVaultHereAndOnTheServiceAndTheKitStillWorks) {
    SyncedDevice device = unlockedDevice();
    AppModel& model = *device.model;
    // Kept because a new passphrase has to come with a new salt.
    const std::string oldSalt = model.vaultConfig.get()->passphraseSalt;

    // The current passphrase typed with spaces around it.
    EXPECT_EQ(change(device, "  correct horse 1 ", changedPassphrase), std::nullopt);

    // The change wraps the same vault key anew, so content sealed under it stays readable and
    // needs no new seal.
    EXPECT_EQ(model.dek.get(), fixtures::knownVault().dek) << "the key is the same";
    EXPECT_NE(model.vaultConfig.get()->passphraseSalt, oldSalt);
    EXPECT_TRUE(opens(model, changedPassphrase));
    EXPECT_FALSE(opens(model, fixtures::knownVaultPassphrase));
    // The recovery code has its own wrap of the key, which the new passphrase must leave usable.
    EXPECT_EQ(Vault::unlockWithRecoveryCode(fixtures::knownRecoveryCode(), **model.vaultConfig), **model.dek);
    // The configuration is held in the model and in two places of the snapshot. All of them have
    // to carry the new wrap, or a later reader could pick up the old one.
    EXPECT_EQ(model.remoteSnapshot->vault, model.vaultConfig.get());
    EXPECT_EQ(model.remoteSnapshot->settings.vault, model.vaultConfig.get());
    EXPECT_EQ(serviceConfig(), model.vaultConfig.get());
    EXPECT_FALSE(model.needsPush.get());

    // A full lock and unlock goes through the model's own path, where the checks above called the
    // vault functions directly.
    model.lockVault();
    device.parts->rt.run(model.unlockWithPassphrase(crypto::SecretString(changedPassphrase)));
    EXPECT_TRUE(model.dek->has_value());
}

TEST_F(PassphraseChangeTest, AWrongOrForeignCurrentPassphraseChangesNothing) {
    struct Case {
        const char* name;
        std::string current;
        bool foreignKeyHere;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"wrong current passphrase", "not the passphrase", false, "That isn't your current vault passphrase."},
        {"a key here that is not this vault's", std::string(fixtures::knownVaultPassphrase), true,
         "That passphrase opens a different vault. Sync, then try again."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new device and a freshly stored vault for each case, so the random key of the second
        // one starts from a known state.
        SyncedDevice device = unlockedDevice();
        AppModel& model = *device.model;
        // The passphrase still opens the configuration, but to a key other than the one the model
        // now holds. This gives the second message and not the one for a wrong passphrase.
        if (test.foreignKeyHere) model.dek.set(crypto::SymmetricKey::random());
        const JSONValue onService = storedSnapshot();

        EXPECT_EQ(change(device, test.current, changedPassphrase), test.result);

        EXPECT_EQ(model.vaultConfig.get(), fixtures::knownVault().config);
        EXPECT_EQ(storedSnapshot(), onService);
        EXPECT_FALSE(model.needsPush.get());
        // The local store is checked too, since a change saved there would come back at the next
        // start. The assert guards the dereference below it.
        ASSERT_TRUE(device.local().stored && device.local().stored->snapshot);
        EXPECT_EQ(device.local().stored->snapshot->resolvedVault(), fixtures::knownVault().config);
    }
}

TEST_F(PassphraseChangeTest, OfflineBeforeTheChangeNothingChanges) {
    SyncedDevice device = unlockedDevice();
    AppModel& model = *device.model;
    fixtures::DerivationGate gate(0);
    model.beforeKeyDerivation = gate.hook();
    // No method is named, so the pull that comes before the change is dropped along with any push.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync").count(100).dropBefore());

    EXPECT_EQ(change(device, fixtures::knownVaultPassphrase, changedPassphrase),
              "The vault has not synced to this computer yet. Check the network and try again.");

    // The change stops at the failed sync, before any key is derived.
    EXPECT_EQ(gate.entered(), 0);
    EXPECT_EQ(model.vaultConfig.get(), fixtures::knownVault().config);
    // Nothing was changed, so nothing may be waiting for the next round either.
    EXPECT_FALSE(model.needsPush.get());
}

TEST_F(PassphraseChangeTest, TheNetworkLostBeforeThePushLeavesTheChangeHereForTheNextRound) {
    SyncedDevice device = unlockedDevice();
    AppModel& model = *device.model;
    // Only the PUT is dropped. The pull before the change succeeds, so the change goes ahead and
    // fails at its last step.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync").method("PUT").count(100).dropBefore());

    EXPECT_EQ(change(device, fixtures::knownVaultPassphrase, changedPassphrase),
              "Changed on this computer. It will sync when the network is back.");

    EXPECT_TRUE(opens(model, changedPassphrase));
    // The change is kept here and marked as unsent, in the model and in the local store, while the
    // service still has the old configuration.
    EXPECT_TRUE(model.needsPush.get());
    ASSERT_TRUE(device.local().stored && device.local().stored->snapshot);
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_EQ(device.local().stored->snapshot->resolvedVault(), model.vaultConfig.get());
    EXPECT_EQ(serviceConfig(), fixtures::knownVault().config);

    fake().clearSwitches();
    // Sends the waiting change through the same queue as the other vault writes. It holds the
    // model by reference, which lives until the end of the test.
    std::function<async::Task<>()> push = [&model] { return model.pendingPush(); };
    device.parts->rt.run(model.serialVaultWrite(std::move(push)));
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(serviceConfig(), model.vaultConfig.get());
}

TEST_F(PassphraseChangeTest, AfterAnotherDevicesChangeTheirPassphraseIsTheCurrentOne) {
    SyncedDevice here = unlockedDevice();
    // Opened before the other change, so both computers start from the same configuration and the
    // first one's copy becomes outdated.
    SyncedDevice there = openedDevice();
    ASSERT_EQ(change(there, fixtures::knownVaultPassphrase, "their passphrase"), std::nullopt);

    // The old passphrase still fits the copy on this computer. It is refused because the sync
    // comes first and the check is made against the configuration just fetched.
    EXPECT_EQ(change(here, fixtures::knownVaultPassphrase, changedPassphrase),
              "That isn't your current vault passphrase.");
    EXPECT_TRUE(opens(*here.model, "their passphrase")) << "the sync brought their configuration";

    // With the fetched configuration in place, the other computer's passphrase is accepted as the
    // current one.
    EXPECT_EQ(change(here, "their passphrase", changedPassphrase), std::nullopt);
    EXPECT_TRUE(opens(*here.model, changedPassphrase));
}

TEST_F(PassphraseChangeTest, AConfigurationWithoutASealedKitStillChangesItsPassphrase) {
    SyncedDevice device = unlockedDevice(false);
    AppModel& model = *device.model;

    EXPECT_EQ(change(device, fixtures::knownVaultPassphrase, changedPassphrase), std::nullopt);

    EXPECT_TRUE(opens(model, changedPassphrase));
    // The change carries the missing kit over as missing and does not make a new one.
    EXPECT_FALSE(model.vaultConfig.get()->recoveryKitWrap.has_value());
    EXPECT_THROW((void)model.recoveryKitSecret(), RecoveryKitError);
}

// Two computers on an account whose vault the service keeps as a record
// log; both re-wrap at the same moment, then push.
TEST_F(PassphraseChangeTest, TwoComputersChangingAtOnceEndWithTheWinnersConfigurationOnBoth) {
    // Has to be set before the devices open, so that both work with a vault kept as a single
    // record instead of a whole snapshot.
    fake().setFlag("records.legacy", JSONValue(false));
    const JSONValue record(JSONObject{{"collection", JSONValue("vault")},
                                      {"id", JSONValue("vault")},
                                      {"payload", fixtures::knownVault().config.toJSON()}});
    (void)fake().control("POST", "/_fake/records/" + account().accountId,
                         JSONValue(JSONObject{{"records", JSONValue(JSONArray{record})}}));
    fixtures::DerivationGate gateA;
    fixtures::DerivationGate gateB;
    SyncedDevice a = openedDevice();
    SyncedDevice b = openedDevice();
    // The hooks are set only after both devices have opened, so the derivation done by unlocking
    // is not held at the gate.
    a.model->beforeKeyDerivation = gateA.hook();
    b.model->beforeKeyDerivation = gateB.hook();

    const auto changeA =
        async::spawn(a.parts->rt.runtime,
                     a.model->changePassphrase(fixtures::knownPassphrase(), crypto::SecretString("passphrase of a"),
                                               crypto::SecretString("passphrase of a")));
    const auto changeB =
        async::spawn(b.parts->rt.runtime,
                     b.model->changePassphrase(fixtures::knownPassphrase(), crypto::SecretString("passphrase of b"),
                                               crypto::SecretString("passphrase of b")));
    // Holding both at their derivation creates the race: each has synced, neither has pushed.
    // Released earlier, one could finish first, and the other would then just see a changed
    // passphrase.
    awaitDerivation(a, gateA);
    awaitDerivation(b, gateB);  // both synced before either changed anything
    gateA.release();
    gateB.release();
    // Each computer's main thread in turn.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each computer has its own main loop, and both changes need theirs turned. Slices of 5
    // milliseconds let them advance side by side, and the deadline of 60 seconds ends the wait if
    // one of them hangs.
    while (!(changeA.done() && changeB.done()) && std::chrono::steady_clock::now() < deadline) {
        (void)a.parts->rt.main.runUntil([&] { return changeA.done(); }, std::chrono::milliseconds(5));
        (void)b.parts->rt.main.runUntil([&] { return changeB.done(); }, std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(changeA.done() && changeB.done());

    const std::optional<std::string> resultA = changeA.get();
    const std::optional<std::string> resultB = changeB.get();
    // Exactly one may come back with a text. Two successes would mean that one change was silently
    // overwritten, two failures that neither went through.
    ASSERT_NE(resultA.has_value(), resultB.has_value()) << resultA.value_or("") << " / " << resultB.value_or("");
    // Picks the loser's text: that of the first computer if it has one, otherwise that of the
    // second.
    EXPECT_EQ(resultA.value_or(resultB.value_or("")),
              "Another device changed the vault keys just now. Your passphrase is unchanged. Try again.");
    // A text for the first computer means that it lost, so the second one's passphrase has won.
    const std::string winner = resultA ? "passphrase of b" : "passphrase of a";
    for (SyncedDevice* device : {&a, &b}) {
        AppModel& model = *device->model;
        // Holds for the loser as well, which has to drop its own wrap and take over the winner's
        // configuration.
        EXPECT_TRUE(opens(model, winner));
        model.lockVault();
        device->parts->rt.run(model.unlockWithPassphrase(crypto::SecretString(winner)));
        EXPECT_TRUE(model.dek->has_value());
    }
}

}  // namespace passphrase_change_tests
}  // namespace vevu
