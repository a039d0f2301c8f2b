// Making a vault on this computer against the fake identity service: the
// checks that refuse it, the keys and the recovery kit, the seeded snapshot
// pushed whole, a push that fails or meets the account's existing vault, and
// a second press while the first one provisions.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/StarterBrains.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"

namespace vevu {
namespace vault_creation_tests {

using fixtures::SyncedDevice;

// Runs createVault on a signed-in model and compares the outcome in three places: the model's own
// fields, the local store and key store of the device, and what the fake service received. Tests
// start from a device whose lookup found no vault, change the model or the service, then run the
// creation. Most run it straight to its end; two hold it at the key derivation with a gate and act
// on the model meanwhile. What the service should find existing has to be stored after the device
// is made, or the lookup would already see it.
constexpr std::string_view newPassphrase = "new vault passphrase";

class VaultCreationTest : public fixtures::VaultKeysTest {
protected:
    // A signed-in account without a vault, its lookup settled.
    [[nodiscard]] SyncedDevice freshDevice() {
        // lockedDevice() drops the key and runs one sync, and that sync is what settles the
        // lookup. A vault stored on the service before this call would be found here and fail the
        // second expectation.
        SyncedDevice device = lockedDevice();
        EXPECT_TRUE(device.model->vaultLookupSettled.get());
        EXPECT_FALSE(device.model->vaultExists.get());
        return device;
    }

    // Returns only when the whole creation has ended, push included, so expectations after it see
    // final state. A creation held by a gate must be spawned instead, because this call would wait
    // for it forever.
    static void create(SyncedDevice& device, std::string_view passphrase, std::string_view confirmation) {
        device.parts->rt.run(
            device.model->createVault(crypto::SecretString(passphrase), crypto::SecretString(confirmation)));
    }
    // Passes the same text twice, so the comparison with the confirmation cannot be what refuses
    // the creation.
    static void create(SyncedDevice& device, std::string_view passphrase = newPassphrase) {
        create(device, passphrase, passphrase);
    }

    // The revision of each whole-snapshot write after `after`.
    [[nodiscard]] std::vector<std::int64_t> pushedRevisions(std::uint64_t after) const {
        // One entry per write, in order, so comparing with {1} checks the revision and also that
        // exactly one push was made. Each written snapshot must carry a numeric revision, since
        // the lookup's result is dereferenced directly.
        std::vector<std::int64_t> revisions;
        for (const JSONValue& snapshot : snapshotWrites(after))
            revisions.push_back(static_cast<std::int64_t>(*snapshot.find("revision")->numberValue()));
        return revisions;
    }
};

// The model opens its vault with the passphrase and with the recovery kit
// it showed.
void expectOpensWithPassphraseAndKit(const AppModel& model, std::string_view passphrase) {
    // These assertions guard the dereferences that follow. A fatal assertion inside a helper
    // leaves only the helper, so the calling test still runs its remaining lines after a failure
    // here.
    ASSERT_TRUE(model.vaultConfig->has_value());
    ASSERT_TRUE(model.dek->has_value());
    ASSERT_TRUE(model.recoveryKit->has_value());
    const VaultConfigV2& config = **model.vaultConfig;
    // Both routes are compared with the key the model holds. This shows that passphrase and kit
    // lead to one and the same data key, not merely that each of them opens something.
    EXPECT_EQ(Vault::unlockWithPassphrase(crypto::SecretString(passphrase), config), **model.dek);
    EXPECT_EQ(Vault::unlockWithRecoveryCode(crypto::SecretString(**model.recoveryKit), config), **model.dek);
}

// Each case breaks a precondition of the creation and expects its sentence. The checks after the
// call then show that the refusal came early: no derivation, no request, no key store access and
// no busy flag left up.
TEST_F(VaultCreationTest, EachCheckRefusesBeforeAnythingIsMadeOrSent) {
    struct Case {
        const char* name;
        std::function<void(AppModel&)> arrange;
        std::string passphrase;
        std::string confirmation;
        std::string message;
        // The lookup left vaultExists false, and the two cases with a configuration expect true.
        // The refusal therefore goes along with a corrected flag, while the other cases leave it
        // false.
        bool vaultExistsAfter;
    };
    const VaultConfigV2 known = fixtures::knownVault().config;
    const std::string alreadyText(IdentityClientError::vaultExistsMessage);
    // Length is counted in UTF-16 units, where U+1F600 takes two: five letters plus that character
    // make 5 + 2 = 7 and are refused. The confirmation is compared with its trailing space intact.
    // "short" and "shorter" are both under eight units but get the mismatch sentence, so the
    // comparison comes before the length check.
    const std::vector<Case> cases = {
        {"signed out", [](AppModel& m) { m.signedIn.set(false); }, "long enough 1", "long enough 1",
         "Sign in with your vevu.app account first.", false},
        {"lookup not settled", [](AppModel& m) { m.vaultLookupSettled.set(false); }, "long enough 1", "long enough 1",
         "Still checking this account for an existing vault.", false},
        {"lookup failed", [](AppModel& m) { m.vaultSyncFailed.set(true); }, "long enough 1", "long enough 1",
         "This computer has not received the vault yet. Retry before creating one.", false},
        {"configuration here", [&](AppModel& m) { m.vaultConfig.set(known); }, "long enough 1", "long enough 1",
         alreadyText, true},
        {"configuration in the snapshot's settings",
         [&](AppModel& m) {
             // Only the settings inside the snapshot receive the configuration; this case does not
             // touch model.vaultConfig. The creation has to look in both places to refuse here.
             VaultSnapshot snapshot = m.remoteSnapshot.get();
             snapshot.settings.vault = known;
             m.remoteSnapshot.set(snapshot);
         },
         "long enough 1", "long enough 1", alreadyText, true},
        {"a trailing space in the confirmation", nullptr, "long enough 1", "long enough 1 ",
         "Those passphrases do not match.", false},
        {"seven code units", nullptr, "seven 7", "seven 7", "Use at least 8 characters for the vault passphrase.",
         false},
        {"five letters and a character outside the basic plane (7 units)", nullptr, "abcde\U0001F600",
         "abcde\U0001F600", "Use at least 8 characters for the vault passphrase.", false},
        {"a mismatch before a short passphrase", nullptr, "short", "shorter", "Those passphrases do not match.", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new device for each case keeps one arrangement, such as the cleared sign-in, from
        // deciding the next case.
        SyncedDevice device = freshDevice();
        AppModel& model = *device.model;
        // The passphrase cases carry nullptr, which makes an empty std::function, and calling an
        // empty one throws.
        if (test.arrange) test.arrange(model);
        // With zero held derivations the gate blocks nobody: the first call gets index 1, which is
        // not <= 0. It serves purely as a counter.
        fixtures::DerivationGate gate(0);
        model.beforeKeyDerivation = gate.hook();
        // Both baselines are taken after the device is set up, because the lookup itself sends
        // requests and would otherwise be counted against the refusal.
        const std::uint64_t before = lastRequest();
        const std::size_t keyCalls = device.keys().calls.size();

        create(device, test.passphrase, test.confirmation);

        EXPECT_EQ(model.errorMessage.get(), test.message);
        EXPECT_EQ(model.vaultExists.get(), test.vaultExistsAfter);
        EXPECT_EQ(gate.entered(), 0) << "no key was derived";
        EXPECT_FALSE(model.dek->has_value());
        EXPECT_FALSE(model.isBusy.get());
        EXPECT_FALSE(model.isProvisioning.get());
        EXPECT_TRUE(requestLines(before).empty());
        // An unchanged call count rules out reads as well as writes of the key store.
        EXPECT_EQ(device.keys().calls.size(), keyCalls);
    }
}

// The accepted side of the two text checks. Each case must also produce a vault that opens, so a
// passphrase that passes the checks but is derived differently later would be noticed.
TEST_F(VaultCreationTest, TheBoundaryOfEightUnitsAndCanonicallyEqualTextsAreAccepted) {
    struct Case {
        const char* name;
        std::string passphrase;
        std::string confirmation;
    };
    // Six letters plus U+1F600 give 6 + 2 = 8 units, the smallest accepted length. In the second
    // case the accented letter is one code point in the passphrase and two in the confirmation, 12
    // units against 13, so a plain comparison of the stored text would call them different.
    const std::vector<Case> cases = {
        {"six letters and a character outside the basic plane (8 units)", "abcdef\U0001F600", "abcdef\U0001F600"},
        {"an accent precomposed and decomposed", "caf\u00e9 au lait", "cafe\u0301 au lait"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The service outlives the device of a single case. The first case pushes its vault there,
        // and without this reset the second lookup would find it.
        storeSnapshot(JSONValue(JSONObject{}));  // no vault on the service
        SyncedDevice device = freshDevice();
        create(device, test.passphrase, test.confirmation);
        EXPECT_EQ(device.model->errorMessage.get(), std::nullopt);
        expectOpensWithPassphraseAndKit(*device.model, test.passphrase);
    }
}

// Follows one undisturbed creation through the model, the service and the local store, which must
// all agree on the same configuration at the end.
TEST_F(VaultCreationTest, ANewVaultIsOpenSeededSavedPushedAndOffersItsKit) {
    SyncedDevice device = freshDevice();
    AppModel& model = *device.model;
    const std::uint64_t before = lastRequest();

    create(device);

    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    expectOpensWithPassphraseAndKit(model, newPassphrase);
    EXPECT_TRUE(model.vaultExists.get());
    EXPECT_FALSE(model.recoveryAcknowledged.get());
    // Both flags are down once the push has landed. When the service refuses the push, the same
    // two stay up.
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_FALSE(model.conflictWipesVault.get());
    EXPECT_FALSE(model.isBusy.get());
    EXPECT_FALSE(model.isProvisioning.get());
    EXPECT_EQ(model.vaultKeyEpoch, 0) << "a creation is not a key change";
    EXPECT_EQ(model.brains->size(), StarterBrains::defaults(0).size());

    EXPECT_EQ(pushedRevisions(before), std::vector<std::int64_t>{1}) << "the empty snapshot's revision plus one";
    const JSONValue stored = storedSnapshot();
    const VaultSnapshot onService = VaultSnapshot::fromJSON(stored);
    // The configuration is written twice, at the top of the snapshot and inside its settings, and
    // both copies must equal the model's. A reader that finds only one of them still gets the
    // right vault.
    EXPECT_EQ(onService.vault, model.vaultConfig.get());
    EXPECT_EQ(onService.settings.vault, model.vaultConfig.get());
    EXPECT_EQ(onService.brains.size(), StarterBrains::defaults(0).size());
    EXPECT_EQ(onService.settings.schemaVersion, 16);
    EXPECT_EQ(onService.settings.enterToVevu, true);
    EXPECT_EQ(onService.settings.feedView.value(), FeedView::stream);
    EXPECT_EQ(onService.settings.feedSort.value(), FeedSort::newest);
    EXPECT_EQ(onService.settings.defaultBrainId, "brain-inbox");
    EXPECT_EQ(onService.settings.inboxBrainId, "brain-inbox");

    const auto& saved = device.local().stored;
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(saved->snapshot.has_value());
    EXPECT_EQ(saved->snapshot->resolvedVault(), model.vaultConfig.get());
    // The stored copy must describe the state after the push, not the one before it; after a
    // failed push this field is true.
    EXPECT_FALSE(saved->needsPush);
    EXPECT_FALSE(saved->recoveryAcknowledged);
    EXPECT_FALSE(model.security->hasWrappedDek) << "nothing wraps the key on this computer";
    EXPECT_EQ(device.keys().item(KeyStore::dekAccount), std::nullopt);
}

// Seeding fills gaps only. The snapshot gets values that differ from the defaults a new vault
// receives, so an overwritten field would show up in the push.
TEST_F(VaultCreationTest, TheSeedKeepsBrainsAndSettingsAlreadyThereAndRaisesTheRevisionByOne) {
    SyncedDevice device = freshDevice();
    AppModel& model = *device.model;
    VaultSnapshot snapshot = model.remoteSnapshot.get();
    // A revision far from zero shows that the push counts on from the snapshot it found: 41
    // becomes 42, not 1.
    snapshot.revision = 41;
    // A single starter brain makes the list non-empty, which must be enough to keep the seed from
    // adding or replacing brains.
    snapshot.brains = std::vector<Brain>{StarterBrains::defaults(0).back()};
    snapshot.settings.schemaVersion = 9;
    snapshot.settings.enterToVevu = false;
    snapshot.settings.feedView = FeedView::kanban;
    snapshot.settings.feedSort = FeedSort::oldest;
    // inboxBrainId is left unset on purpose, which makes it the one setting here that the seed may
    // fill.
    snapshot.settings.defaultBrainId = "brain-work";
    model.remoteSnapshot.set(snapshot);
    const std::uint64_t before = lastRequest();

    create(device);

    EXPECT_EQ(pushedRevisions(before), std::vector<std::int64_t>{42});
    const VaultSnapshot pushed = VaultSnapshot::fromJSON(snapshotWrites(before).front());
    ASSERT_EQ(pushed.brains.size(), 1U);
    EXPECT_EQ(pushed.brains.front().id, StarterBrains::defaults(0).back().id);
    EXPECT_EQ(pushed.settings.schemaVersion, 9);
    EXPECT_EQ(pushed.settings.enterToVevu, false);
    EXPECT_EQ(pushed.settings.feedView.value(), FeedView::kanban);
    EXPECT_EQ(pushed.settings.feedSort.value(), FeedSort::oldest);
    EXPECT_EQ(pushed.settings.defaultBrainId, "brain-work");
    EXPECT_EQ(pushed.settings.inboxBrainId, "brain-inbox") << "only the absent one gets its default";
}

TEST_F(VaultCreationTest, ASecondPressWhileTheFirstProvisionsChangesNothing) {
    SyncedDevice device = freshDevice();
    AppModel& model = *device.model;
    fixtures::DerivationGate gate;
    model.beforeKeyDerivation = gate.hook();
    // Spawned, not run to its end: the creation cannot finish while the gate holds its derivation,
    // and the test needs the main thread for the second press.
    const auto first = async::spawn(device.parts->rt.runtime, model.createVault(crypto::SecretString(newPassphrase),
                                                                                crypto::SecretString(newPassphrase)));
    awaitDerivation(device, gate);
    // Confirms that the first creation is really under way. Without that, the second press would
    // simply be a first one.
    ASSERT_TRUE(model.isProvisioning.get());

    // The second press uses another passphrase, so if it replaced anything, opening the vault with
    // the first passphrase at the end would fail. It is ignored without a message.
    create(device, "another passphrase", "another passphrase");
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_TRUE(model.isProvisioning.get());
    // The busy flag still belongs to the first creation, and the ignored press must not clear it
    // on its way out.
    EXPECT_TRUE(model.isBusy.get());

    gate.release();
    ASSERT_TRUE(device.parts->rt.runUntilDone(first));
    EXPECT_EQ(gate.entered(), 1) << "one data key made";
    EXPECT_EQ(snapshotWrites().size(), 1U);
    expectOpensWithPassphraseAndKit(model, newPassphrase);
    EXPECT_FALSE(model.isProvisioning.get());
}

// The keys finish after the account they were made for is gone, so the creation has to check the
// model again when it resumes and drop its result.
TEST_F(VaultCreationTest, ASignOutWhileTheKeysAreMadeLeavesNoVault) {
    SyncedDevice device = freshDevice();
    AppModel& model = *device.model;
    fixtures::DerivationGate gate;
    model.beforeKeyDerivation = gate.hook();
    const auto creation =
        async::spawn(device.parts->rt.runtime,
                     model.createVault(crypto::SecretString(newPassphrase), crypto::SecretString(newPassphrase)));
    awaitDerivation(device, gate);

    // The sign-out runs to its end while the derivation still waits, which is possible because the
    // gate blocks a worker and not the main thread. Releasing first would leave the order to
    // chance.
    device.parts->rt.run(model.signOut());
    gate.release();
    ASSERT_TRUE(device.parts->rt.runUntilDone(creation));

    EXPECT_FALSE(model.dek->has_value());
    EXPECT_FALSE(model.vaultConfig->has_value());
    EXPECT_FALSE(model.recoveryKit->has_value());
    EXPECT_FALSE(model.isProvisioning.get());
    EXPECT_FALSE(model.isBusy.get());
    EXPECT_TRUE(snapshotWrites().empty()) << "nothing pushed";
    EXPECT_TRUE(storedSnapshot().isNull());
}

// A failed push is reported but does not undo the vault. It stays open with its kit, marked as
// waiting, and a later push delivers it.
TEST_F(VaultCreationTest, AServiceDownDuringCreationKeepsTheVaultOpenUntilTheNextRoundPushesIt) {
    SyncedDevice device = freshDevice();
    AppModel& model = *device.model;
    // Only PUT is made to fail.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync").method("PUT").status(503));

    create(device);

    expectOpensWithPassphraseAndKit(model, newPassphrase);
    ASSERT_TRUE(model.errorMessage->has_value());
    EXPECT_TRUE(model.needsPush.get());
    // Stays up together with needsPush for as long as the service has not accepted the new vault;
    // the successful push lowers both.
    EXPECT_TRUE(model.conflictWipesVault.get());
    EXPECT_TRUE(storedSnapshot().isNull());
    ASSERT_TRUE(device.local().stored.has_value());
    EXPECT_TRUE(device.local().stored->needsPush);
    // Remembered so that the later push can be shown to leave the kit untouched.
    const std::optional<std::string> kit = model.recoveryKit.get();

    // The second attempt needs a service that answers again, so the switch goes before the push
    // starts.
    fake().clearSwitches();
    // The push is handed over as a function, so its task is created when serialVaultWrite calls it
    // and not before its turn.
    std::function<async::Task<>()> push = [&model] { return model.pendingPush(); };
    device.parts->rt.run(model.serialVaultWrite(std::move(push)));

    EXPECT_FALSE(model.needsPush.get());
    EXPECT_FALSE(model.conflictWipesVault.get());
    EXPECT_EQ(VaultSnapshot::fromJSON(storedSnapshot()).vault, model.vaultConfig.get());
    EXPECT_EQ(model.recoveryKit.get(), kit) << "still offered until confirmed";
}

// The lookup said there was no vault, so the creation passes its checks and learns of the other
// vault only when it pushes. The new vault then has to give way completely: key, kit, stored key
// items and pending push.
TEST_F(VaultCreationTest, AVaultTheAccountAlreadyHasReplacesTheNewOneWhichThenOpensWithItsOwnPassphrase) {
    SyncedDevice device = freshDevice();
    AppModel& model = *device.model;
    // Another device made the account's vault after this one looked.
    storeSnapshot(knownVaultSnapshot({"note-web"}));
    // Planted so that the later checks prove a deletion. Without them the key store would be empty
    // anyway and those checks would pass by themselves.
    device.keys().hold(KeyStore::dekAccount, "wrapped");
    device.keys().hold(KeyStore::kekAccount, "wrapping");
    const std::int64_t epoch = model.vaultKeyEpoch;

    create(device);

    EXPECT_EQ(model.errorMessage.get(), std::string(AppModel::websiteVaultText));
    EXPECT_FALSE(model.dek->has_value());
    EXPECT_FALSE(model.recoveryKit->has_value());
    // Dropping the new key counts as a key change, unlike a creation that succeeds. The raised
    // epoch makes canAcceptUnlockedKey refuse a key derived under the old one.
    EXPECT_EQ(model.vaultKeyEpoch, epoch + 1);
    EXPECT_EQ(device.keys().item(KeyStore::dekAccount), std::nullopt);
    EXPECT_EQ(device.keys().item(KeyStore::kekAccount), std::nullopt);
    EXPECT_FALSE(model.security->hasWrappedDek);
    // A push still waiting here could later send the refused vault at the account's own.
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_FALSE(model.isBusy.get());
    EXPECT_FALSE(model.isProvisioning.get());
    EXPECT_EQ(model.vaultConfig.get(), fixtures::knownVault().config) << "the account's vault was fetched";
    EXPECT_TRUE(model.vaultExists.get());
    EXPECT_FALSE(model.vaultSyncFailed.get());

    // The passphrase just chosen must fail and the account's own must open. Together they show
    // that the fetched configuration took the place of the new one, beyond the comparison of
    // fields.
    device.parts->rt.run(model.unlockWithPassphrase(crypto::SecretString(newPassphrase)));
    EXPECT_EQ(model.errorMessage.get(), std::string(AppModel::wrongPassphraseText));
    device.parts->rt.run(model.unlockWithPassphrase(fixtures::knownPassphrase()));
    EXPECT_EQ(model.dek.get(), fixtures::knownVault().dek);
    EXPECT_EQ(fixtures::ids(model.notes.get()), std::vector<std::string>{"note-web"});
}

TEST_F(VaultCreationTest, ARefusedVaultLeavesNoConfigurationBehindWhenTheAccountsOwnCannotBeFetched) {
    SyncedDevice device = freshDevice();
    AppModel& model = *device.model;
    storeSnapshot(knownVaultSnapshot({}));
    // Added after the lookup, and for GET only: the push still reaches the service and is refused
    // there, but the fetch of the account's vault that follows fails.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync").method("GET").status(503));

    create(device);

    EXPECT_EQ(model.errorMessage.get(), std::string(AppModel::websiteVaultText));
    EXPECT_TRUE(model.vaultSyncFailed.get());
    EXPECT_FALSE(model.vaultConfig->has_value());
    // The configuration has to leave the snapshot as well as vaultConfig, because resolvedVault()
    // would otherwise still find it there.
    EXPECT_FALSE(model.remoteSnapshot->resolvedVault().has_value());
    ASSERT_TRUE(device.local().stored.has_value());
    ASSERT_TRUE(device.local().stored->snapshot.has_value());
    EXPECT_FALSE(device.local().stored->snapshot->resolvedVault().has_value())
        << "the refused configuration would come back at the next launch as the account's vault";

    // A second press must not make another vault. The failed fetch left vaultSyncFailed set, and
    // that check now refuses with its own sentence.
    create(device);
    EXPECT_EQ(model.errorMessage.get(), std::string(AppModel::vaultNotReceivedText));
}

}  // namespace vault_creation_tests
}  // namespace vevu
