// One capture filed end to end through the app model, on the everyday vault
// of bench/support/VaultDocument.hpp with 2,000 people, saved through the
// real local vault store, with the account on the fake service over
// loopback; a note edit through the write pipeline in the same passes is the
// baseline of the local commit.
//
// BM_CaptureThroughModel, per pass:
//  - local_ms: from the call of fileCapture to the end of the main-thread
//    turn that installed the capture (built, lists shown, snapshot
//    installed, record handed to the store): what the filing does before its
//    first wait;
//  - pushed_ms: from the call to the filing's answer, after the round that
//    pushed it;
//  - edit_local_ms: the same local commit of one note edit through the write
//    pipeline (the edit, installed, saved and the catalog reloaded);
//    local_ratio = local_ms / edit_local_ms (aim: within 1.2);
//  - engine_us: the capture engine's build alone against a kept catalog of
//    the vault, the median of 51 builds (aim: under 500 µs); build_ms: the
//    model's whole build, which also remakes its kept catalog after the
//    vault changed and copies the vault into the new snapshot; build_kept_ms:
//    the same again with the catalog kept; copy_ms: one copy of the vault
//    alone, what the whole build cannot do without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "crypto/Seal.hpp"
#include "engine/CaptureEngine.hpp"
#include "model/JSONValue.hpp"
#include "model/RichText.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/time/Calendar.hpp"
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

using namespace vevu;
using bench::Clock;
using bench::secondsSince;

constexpr double noteTimeMs = 1'749'560'400'000.0;
const char* const edited = "note-capture-bench";
constexpr int engineBuildsPerPass = 51;

const crypto::SymmetricKey& captureBenchKey() {
    static const crypto::SymmetricKey key(crypto::Bytes(32, 9));
    return key;
}

// The everyday vault with a note sealed with the benchmark's key, the one
// the baseline edits.
VaultSnapshot everydayVault() {
    bench::VaultSize size;
    size.people = 2000;
    VaultSnapshot snapshot = VaultSnapshot::fromJSONText(toJSONText(bench::makeVault(size)));
    Note note = fixtures::blankNote(edited);
    note.title = "Call the bank";
    note.plainText = note.title;
    note.body = RichText::plainToDoc(note.title);
    note.brainId = snapshot.brains.front().id;
    note.createdAt = note.updatedAt = noteTimeMs - 86'400'000;
    snapshot.notes.push_back(Seal::note(note, captureBenchKey()));
    return snapshot;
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
    bench::ModelRuntime rt_;
    std::unique_ptr<AppModel> model_;
};

std::string captureText(int pass) {
    return "Call Anna Berg about invoice " + std::to_string(pass) +
           " #billing /clients\n- [ ] send the invoice\nawait: @anna-berg confirms the amount";
}

double millisSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_CaptureThroughModel(benchmark::State& state) {
    CapturingModel model;
    AppModel* const m = &*model;
    double local = 0, pushed = 0, editLocal = 0, engine = 0, build = 0, buildKept = 0, copy = 0;
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        // The capture, filed end to end.
        Clock::time_point committed{};
        auto start = Clock::now();
        IncomingCapture capture{.text = captureText(pass),
                                .externalId = "bench-" + std::to_string(pass),
                                .source = NoteSource::mobile,
                                .reminderChannel = std::string("push")};
        (void)model.runTimed(m->fileCapture(std::move(capture)), &committed);
        const auto answered = Clock::now();
        if (model->needsPush.get() || committed == Clock::time_point{}) {
            state.SkipWithError("the capture did not reach the service");
            return;
        }
        local += millisSince(start, committed);
        pushed += millisSince(start, answered);

        // The model's whole build, the catalog remade after the filing, then
        // kept; the saves of the filing are on disk first, so that the
        // store's thread does not share the cores with it.
        model->local->flush();
        const CaptureInput input{.text = captureText(-pass), .source = NoteSource::mobile};
        start = Clock::now();
        benchmark::DoNotOptimize(m->buildFiledCapture(input));
        build += secondsSince(start) * 1e3;
        start = Clock::now();
        benchmark::DoNotOptimize(m->buildFiledCapture(input));
        buildKept += secondsSince(start) * 1e3;

        // The engine alone against a kept catalog of the same vault.
        const CaptureCatalog catalog(model->brains.get(), model->tags.get(), model->remoteSnapshot->people.rows(),
                                     captureBenchKey());
        const CaptureRequest request{.raw = captureText(-pass),
                                     .defaultBrainId = std::string("brain-inbox"),
                                     .source = NoteSource::mobile,
                                     .attachments = {},
                                     .eventId = std::nullopt,
                                     .externalId = std::nullopt,
                                     .defaultReminderHour = std::nullopt,
                                     .reminderChannel = std::string("push"),
                                     .createdAt = std::nullopt};
        const time::Calendar calendar = time::Calendar::current();
        std::vector<double> engineRuns;
        for (int run = 0; run < engineBuildsPerPass; ++run) {
            start = Clock::now();
            benchmark::DoNotOptimize(CaptureEngine::build(request, catalog, captureBenchKey(),
                                                          model->remoteSnapshot->settings, noteTimeMs, calendar));
            engineRuns.push_back(secondsSince(start) * 1e6);
        }
        std::ranges::nth_element(engineRuns, engineRuns.begin() + engineBuildsPerPass / 2);
        engine += engineRuns[engineBuildsPerPass / 2];

        // What the whole build cannot do without: one copy of the vault.
        start = Clock::now();
        const VaultSnapshot copied = model->remoteSnapshot.get();
        copy += secondsSince(start) * 1e3;
        benchmark::DoNotOptimize(&copied);

        // The baseline: one note edit through the write pipeline.
        AppModel::SnapshotEdit<bool> edit = [pass](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            return std::pair{
                VaultWrites::updateNote(edited, std::nullopt, "Call the bank\nabout card " + std::to_string(pass),
                                        std::nullopt, std::move(snapshot), key, noteTimeMs + pass),
                true};
        };
        std::function<async::Task<std::optional<bool>>()> operation = [m, edit] {
            return m->writeVault<bool>(nullptr, edit);
        };
        Clock::time_point editCommitted{};
        start = Clock::now();
        const std::optional<bool> written = model.runTimed(m->serialVaultWrite(std::move(operation)), &editCommitted);
        if (!written || editCommitted == Clock::time_point{}) {
            state.SkipWithError("the edit did not go through");
            return;
        }
        editLocal += millisSince(start, editCommitted);
    }
    const auto perPass = [&](double total) { return total / static_cast<double>(state.iterations()); };
    state.counters["local_ms"] = perPass(local);
    state.counters["pushed_ms"] = perPass(pushed);
    state.counters["edit_local_ms"] = perPass(editLocal);
    state.counters["local_ratio"] = editLocal > 0 ? local / editLocal : 0;
    state.counters["engine_us"] = perPass(engine);
    state.counters["build_ms"] = perPass(build);
    state.counters["build_kept_ms"] = perPass(buildKept);
    state.counters["copy_ms"] = perPass(copy);
}

}  // namespace

BENCHMARK(BM_CaptureThroughModel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
