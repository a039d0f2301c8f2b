// One note edit through the app model's write path, on the everyday vault of
// bench/support/VaultDocument.hpp with 2,000 people, saved through the real
// local vault store, with the account on the local fake service over
// loopback.
//
// BM_NoteEditThroughModel: local_ms is the time from the start of the write
// until the edit is in remoteSnapshot, the record handed to the store and
// the catalog's note list reloaded (the local commit); push_ms is the rest,
// until the pushing round is answered. bare_ms is the same core edit alone
// (VaultWrites::updateNote on the same snapshot). reload_ms is one catalog
// reload of the same vault, timed alone. Aim: local_ms within 3x bare_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "crypto/Seal.hpp"
#include "model/JSONValue.hpp"
#include "model/RichText.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/url/Url.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/ModelRuntime.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"
#include "writes/NoteWrites.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vevu;
using bench::Clock;
using bench::secondsSince;

constexpr double editTimeMs = 1'749'560'400'000.0;
const char* const editedNoteId = "note-write-bench";

const crypto::SymmetricKey& writeBenchKey() {
    static const crypto::SymmetricKey key(crypto::Bytes(32, 7));
    return key;
}

// The everyday vault with a note sealed with the benchmark's key, the one
// every pass edits.
VaultSnapshot everydayVaultWithNote() {
    bench::VaultSize size;
    size.people = 2000;
    VaultSnapshot snapshot = VaultSnapshot::fromJSONText(toJSONText(bench::makeVault(size)));
    Note note = fixtures::blankNote(editedNoteId);
    note.title = "Call the bank";
    note.plainText = note.title;
    note.body = RichText::plainToDoc(note.title);
    note.brainId = snapshot.brains.front().id;
    note.createdAt = note.updatedAt = editTimeMs - 86'400'000;
    snapshot.notes.push_back(Seal::note(note, writeBenchKey()));
    return snapshot;
}

// A model over the real local vault store, signed in to a fresh account of
// the fake that holds the everyday vault, pushed once before timing.
class WritingModel {
public:
    WritingModel() {
        const auto account = fake_.createAccount("writer@example.test");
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
        model_->dek.set(writeBenchKey());
        require(run(model_->syncRecords(false)).kind == RecordSyncOutcome::Kind::synced, "first pull");
        model_->remoteSnapshot.set(everydayVaultWithNote());
        model_->needsPush.set(true);
        model_->persistVault();
        model_->loadCatalog();
        require(run(model_->syncRecords(true)).kind == RecordSyncOutcome::Kind::synced, "first push");
    }

    AppModel& operator*() const { return *model_; }
    AppModel* operator->() const { return model_.get(); }

    template <class T>
    T run(async::Task<T> task) {
        const async::TaskHandle<T> handle = async::spawn(rt_.runtime, std::move(task));
        if (!rt_.main.runUntil([&] { return handle.done(); }, std::chrono::seconds(600))) {
            throw std::runtime_error("the task did not end in time");
        }
        return handle.get();
    }

private:
    static void require(bool holds, const char* step) {
        if (!holds) throw std::runtime_error(std::string(step) + " failed");
    }

    fixtures::FakeServiceProcess fake_;
    fixtures::TempFolder scratch_{"vevu-bench-write"};
    bench::ModelRuntime rt_;
    std::unique_ptr<AppModel> model_;
};

// The edit a save of the note's editor makes, with a text of its own per
// pass so that every pass changes the note.
VaultSnapshot editedNote(const VaultSnapshot& base, const crypto::SymmetricKey& key, int pass) {
    return VaultWrites::updateNote(editedNoteId, std::nullopt, "Call the bank\nabout card " + std::to_string(pass),
                                   std::nullopt, base, key, editTimeMs + pass);
}

void BM_NoteEditThroughModel(benchmark::State& state) {
    WritingModel model;
    double local = 0, push = 0, bare = 0, reload = 0;
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        Clock::time_point committed{};
        const auto token = model->notes.observe([&committed](const auto&) {
            if (committed == Clock::time_point{}) committed = Clock::now();
        });
        AppModel* const m = &*model;
        AppModel::SnapshotEdit<bool> edit = [pass](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            return std::pair{editedNote(snapshot, key, pass), true};
        };
        std::function<async::Task<std::optional<bool>>()> operation = [m, edit] {
            return m->writeVault<bool>(nullptr, edit);
        };
        auto start = Clock::now();
        const std::optional<bool> written = model.run(m->serialVaultWrite(std::move(operation)));
        const auto answered = Clock::now();
        model->notes.unobserve(token);
        if (!written || model->needsPush.get() || committed == Clock::time_point{}) {
            state.SkipWithError("the write did not reach the service");
            return;
        }
        local += std::chrono::duration<double>(committed - start).count();
        push += std::chrono::duration<double>(answered - committed).count();

        start = Clock::now();
        const VaultSnapshot alone = editedNote(model->remoteSnapshot.get(), writeBenchKey(), -pass);
        bare += secondsSince(start);
        benchmark::DoNotOptimize(&alone);

        start = Clock::now();
        model->loadCatalog();
        reload += secondsSince(start);
    }
    const auto perPassMs = [&](double seconds) { return seconds / static_cast<double>(state.iterations()) * 1e3; };
    state.counters["local_ms"] = perPassMs(local);
    state.counters["push_ms"] = perPassMs(push);
    state.counters["bare_ms"] = perPassMs(bare);
    state.counters["reload_ms"] = perPassMs(reload);
    state.counters["ratio"] = bare > 0 ? local / bare : 0;
    state.counters["reload_share"] = local > 0 ? reload / local : 0;
}

}  // namespace

BENCHMARK(BM_NoteEditThroughModel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
