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
#include "platform/exec/ManualExecutor.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/CapturingModel.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/TimeFixtures.hpp"
#include "support/Timing.hpp"
#include "writes/NoteWrites.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vevu;
using bench::Clock;
using bench::secondsSince;

using bench::captureBenchKey;
using bench::editedNoteId;
constexpr double editTimeMs = bench::noteTimeMs;

// The edit a save of the note's editor makes, with a text of its own per
// pass so that every pass changes the note.
VaultSnapshot editedNote(const VaultSnapshot& base, const crypto::SymmetricKey& key, int pass) {
    return VaultWrites::updateNote(editedNoteId, std::nullopt, "Call the bank\nabout card " + std::to_string(pass),
                                   std::nullopt, base, key, editTimeMs + pass);
}

void BM_NoteEditThroughModel(benchmark::State& state) {
    bench::CapturingModel model;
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
        const VaultSnapshot alone = editedNote(model->remoteSnapshot.get(), captureBenchKey(), -pass);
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
