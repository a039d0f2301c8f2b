// One capture filed end to end through the app model, on the everyday vault
// of bench/support/VaultDocument.hpp with 2,000 people, saved through the
// real local vault store, with the account on the fake service over
// loopback (bench/support/CapturingModel.hpp); a note edit through the write pipeline in the same passes is the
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
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "engine/CaptureEngine.hpp"
#include "platform/time/Calendar.hpp"
#include "support/CapturingModel.hpp"
#include "support/Timing.hpp"
#include "writes/NoteWrites.hpp"

namespace {

using namespace vevu;
using bench::captureBenchKey;
using bench::captureText;
using bench::CapturingModel;
using bench::Clock;
using bench::millisSince;
using bench::noteTimeMs;
using bench::secondsSince;

const char* const edited = bench::editedNoteId;
constexpr int engineBuildsPerPass = 51;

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
