// Vaults with real keys for the tests of the creation and the unlock: a
// vault provisioned once per test program for a known passphrase, the
// account's snapshot sealed under it on the fake service (kept there as one
// whole snapshot), locked models signed in to the account, and a gate that
// holds a key derivation back while the test changes the model.
//
//     class MyTest : public fixtures::VaultKeysTest {};
//     TEST_F(MyTest, ...) {
//         storeSnapshot(knownVaultSnapshot({"note-1"}));
//         SyncedDevice device = lockedDevice();          // the lookup has run
//         device.parts->rt.run(device.model->unlockWithPassphrase(knownPassphrase()));
//     }
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "crypto/RecoverySecret.hpp"
#include "crypto/Seal.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/NoteFixtures.hpp"
#include "tests/Vevu/model/LegacyVaultFixture.hpp"

namespace vevu::fixtures {

// The passphrase of knownVault().
inline constexpr std::string_view knownVaultPassphrase = "correct horse 1";

// Provisioned at its first use (two derivations), then shared.
inline const ProvisionedVault& knownVault() {
    static const ProvisionedVault vault = Vault::provision(crypto::SecretString(knownVaultPassphrase));
    return vault;
}
inline crypto::SecretString knownPassphrase() { return crypto::SecretString(knownVaultPassphrase); }
// The recovery code of knownVault() as the kit shows it.
inline crypto::SecretString knownRecoveryCode() { return Vault::formatSecretKey(knownVault().secretKey.view()); }

// Holds the first `held` key derivations on their worker thread until
// release(); later ones run at once. Give a model its hook().
class DerivationGate {
public:
    explicit DerivationGate(int held = 1) : held_(held) {}
    ~DerivationGate() { release(); }
    DerivationGate(const DerivationGate&) = delete;
    DerivationGate& operator=(const DerivationGate&) = delete;

    [[nodiscard]] std::function<void()> hook() {
        return [this] {
            std::unique_lock lock(mutex_);
            const int index = ++entered_;
            changed_.notify_all();
            if (index <= held_) changed_.wait(lock, [this] { return released_; });
        };
    }
    [[nodiscard]] int entered() const {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    const int held_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool released_ = false;
};

class VaultKeysTest : public LegacyVaultTest {
protected:
    // The account's whole snapshot: knownVault()'s configuration (without
    // its sealed recovery kit when `withKit` is false) and one note sealed
    // under its key per id.
    [[nodiscard]] static JSONValue knownVaultSnapshot(const std::vector<std::string>& noteIds, bool withKit = true) {
        VaultSnapshot snapshot = VaultSnapshot::empty();
        snapshot.revision = 3;
        snapshot.updatedAt = 1'700'000'000'000;
        snapshot.vault = knownVault().config;
        if (!withKit) snapshot.vault->recoveryKitWrap.reset();
        std::vector<StoredNote> notes;
        for (const std::string& id : noteIds) notes.push_back(Seal::note(blankNote(id), knownVault().dek));
        snapshot.notes = std::move(notes);
        return snapshot.toJSON();
    }

    // A model signed in to the account, without a key, whose lookup of the
    // account's vault has run.
    [[nodiscard]] SyncedDevice lockedDevice() {
        SyncedDevice device = signedInDevice();
        device.model->dek.set(std::nullopt);
        (void)device.parts->rt.run(device.model->syncVaultNow(true));
        return device;
    }

    // Pumps the model's main thread until `done`, also when what it waits
    // for happens on another thread without posting a turn; false after 20
    // seconds.
    [[nodiscard]] static bool pumpUntil(SyncedDevice& device, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            (void)device.parts->rt.main.runUntil(done, std::chrono::milliseconds(5));
        }
        return true;
    }
    // Pumps until the gate has let in `calls` derivations (held or not).
    static void awaitDerivation(SyncedDevice& device, const DerivationGate& gate, int calls = 1) {
        ASSERT_TRUE(pumpUntil(device, [&] { return gate.entered() >= calls; }));
    }

    // How many times the model saved the security state.
    [[nodiscard]] static int securitySaves(const SyncedDevice& device) {
        int saves = 0;
        for (const std::string& call : device.keys().calls) saves += call == "write security-policy" ? 1 : 0;
        return saves;
    }
};

}  // namespace vevu::fixtures
