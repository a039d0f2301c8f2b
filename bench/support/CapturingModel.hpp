// An app model for the capture benchmarks: over the real local vault
// store, signed in to a fresh account of the fake service over loopback that
// holds the everyday vault of bench/support/VaultDocument.hpp with 2,000
// people and one note of the benchmark's key, pushed once before timing;
// tasks run to their end with the time of the turn that first changed the
// vault snapshot.
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "ModelRuntime.hpp"
#include "Timing.hpp"
#include "VaultDocument.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "crypto/Seal.hpp"
#include "model/JSONValue.hpp"
#include "model/RichText.hpp"
#include "platform/url/Url.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu::bench {

inline constexpr double noteTimeMs = 1'749'560'400'000.0;
// The note the baseline edits.
inline constexpr const char* editedNoteId = "note-capture-bench";

inline const crypto::SymmetricKey& captureBenchKey() {
    static const crypto::SymmetricKey key(crypto::Bytes(32, 9));
    return key;
}

// The everyday vault with a note sealed with the benchmark's key, the one
// the baseline edits.
inline VaultSnapshot everydayVault() {
    VaultSize size;
    size.people = 2000;
    VaultSnapshot snapshot = VaultSnapshot::fromJSONText(toJSONText(makeVault(size)));
    Note note = fixtures::blankNote(editedNoteId);
    note.title = "Call the bank";
    note.plainText = note.title;
    note.body = RichText::plainToDoc(note.title);
    note.brainId = snapshot.brains.front().id;
    note.createdAt = note.updatedAt = noteTimeMs - 86'400'000;
    snapshot.notes.push_back(Seal::note(note, captureBenchKey()));
    return snapshot;
}

// A capture of a brain path, a tag, a person, a todo and an await: numbered
// by the pass, so that each is new.
inline std::string captureText(int pass) {
    return "Call Anna Berg about invoice " + std::to_string(pass) +
           " #billing /clients\n- [ ] send the invoice\nawait: @anna-berg confirms the amount";
}

inline double millisSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// A model over the real local vault store, signed in to a fresh account of
// the fake that holds the everyday vault, pushed once before timing.
class CapturingModel {
public:
    CapturingModel() {
        const auto account = fake_.createAccount("capturer@example.test");
        const JSONValue vaultRecord(JSONObject{{"collection", JSONValue("vault")},
                                               {"id", JSONValue("vault")},
                                               {"payload", fixtures::syncedVaultConfig()}});
        (void)fake_.control("POST", "/_fake/records/" + account.accountId,
                            JSONValue(JSONObject{{"records", JSONValue(JSONArray{vaultRecord})}}));
        (void)fake_.control("POST", "/_fake/capture", JSONValue(JSONObject{{"enabled", false}}));
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake_.origin());
        model_ = std::make_unique<AppModel>(AppServices{
            rt_.runtime, rt_.settings, makeIdentityClient(endpoints, std::make_shared<http::HttpTransport>()),
            std::make_unique<fixtures::FakeKeyStore>(), std::make_unique<LocalVaultStore>(scratch_.path()),
            rt_.scheduler, rt_.reminders});
        model_->identity->setSessionToken(crypto::SecretString(account.session));
        model_->signedIn.set(true);
        model_->dek.set(captureBenchKey());
        require(run(model_->syncRecords(false)).kind == RecordSyncOutcome::Kind::synced, "first pull");
        model_->remoteSnapshot.set(everydayVault());
        model_->needsPush.set(true);
        model_->persistVault();
        model_->loadCatalog();
        require(run(model_->syncRecords(true)).kind == RecordSyncOutcome::Kind::synced, "first push");
    }

    AppModel& operator*() const { return *model_; }
    AppModel* operator->() const { return model_.get(); }

    template <class T>
    T run(async::Task<T> task) {
        return runTimed(std::move(task), nullptr);
    }

    // Runs the task to its end; `committed` gets the end of the first turn
    // in which the vault snapshot changed.
    template <class T>
    T runTimed(async::Task<T> task, Clock::time_point* committed) {
        bool changed = false;
        const auto token = model_->remoteSnapshot.observe([&changed](const auto&) { changed = true; });
        const async::TaskHandle<T> handle = async::spawn(rt_.runtime, std::move(task));
        const bool ended = rt_.main.runUntil(
            [&] {
                if (committed != nullptr && changed && *committed == Clock::time_point{}) *committed = Clock::now();
                return handle.done();
            },
            std::chrono::seconds(600));
        model_->remoteSnapshot.unobserve(token);
        if (!ended) throw std::runtime_error("the task did not end in time");
        return handle.get();
    }

private:
    static void require(bool holds, const char* step) {
        if (!holds) throw std::runtime_error(std::string(step) + " failed");
    }

    fixtures::FakeServiceProcess fake_;
    fixtures::TempFolder scratch_{"vevu-bench-capture"};
    ModelRuntime rt_;
    std::unique_ptr<AppModel> model_;
};

}  // namespace vevu::bench
