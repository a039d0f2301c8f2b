// Saving the local vault after one changed note, on the everyday vault of
// bench/support/VaultDocument.hpp with 2,000 people, through the real local
// vault store. The vault's 1,000 attachments with inline contents have their
// sealed files from a first save made before timing, as after a launch.
//
// BM_PersistMainThread: ours is persistVault() on the main thread, up to
// the hand-off; bare is one copy of the snapshot, the least the main thread
// can do to hand the state on. off_main_us is the step the save moved off
// the main thread (finishing the copy for the file: configuration, no
// ciphertext of files here), timed alone on the same copy. Aim: ours under
// 20 ms.
//
// BM_PersistBackground: ours is the time from the hand-off until the record
// is on disk (the save queue's step, the split into parts, the writer's
// atomic writes of the parts that changed); bare is the vault writer's own
// save of the same finished record after the same change, into a folder of
// its own (bench_VaultFiles' one-note save). Aim: ratio within 1.2.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "storage/VaultFileStore.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"

namespace {

namespace fs = std::filesystem;
using vevu::AppModel;
using vevu::LocalVaultRecord;
using vevu::LocalVaultStore;
using vevu::VaultFileCopy;
using vevu::VaultFileStore;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;

const VaultSnapshot& everydayVault() {
    static const VaultSnapshot snapshot = [] {
        vevu::bench::VaultSize size;
        size.people = 2000;
        // Read from its text, as a launch reads it: long texts are shared.
        return VaultSnapshot::fromJSONText(vevu::toJSONText(vevu::bench::makeVault(size)));
    }();
    return snapshot;
}

// An app model over the real local vault store, holding the everyday vault,
// saved once so that its sealed files and every part are on disk.
class PersistingModel {
public:
    PersistingModel() {
        model_->remoteSnapshot.set(everydayVault());
        model_->persistVault();
        model_->local->flush();
    }

    AppModel& operator*() const { return *model_; }
    AppModel* operator->() const { return &*model_; }

    // One more edit of one note, as a write of the note would make.
    void changeOneNote() {
        model_->remoteSnapshot.modify([this](VaultSnapshot& snapshot) { snapshot.notes[12345].updatedAt += ++edits_; });
    }

private:
    vevu::fixtures::TempFolder scratch_{"vevu-bench-persist"};
    vevu::fixtures::StandaloneAppModel model_{std::make_unique<LocalVaultStore>(scratch_.path())};
    double edits_ = 0;
};

VaultFileCopy fileCopyOf(const AppModel& model) {
    const auto& onDevice = model.filesOnDevice.get();
    return VaultFileCopy{model.remoteSnapshot.get(), model.vaultConfig.get(),
                         vevu::StringSet(onDevice.begin(), onDevice.end())};
}

void BM_PersistMainThread(benchmark::State& state) {
    PersistingModel model;
    double ours = 0, bare = 0, offMain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.changeOneNote();
        state.ResumeTiming();

        auto start = Clock::now();
        model->persistVault();
        ours += secondsSince(start);

        state.PauseTiming();
        model->local->flush();
        state.ResumeTiming();

        start = Clock::now();
        VaultFileCopy copy = fileCopyOf(*model);
        bare += secondsSince(start);

        start = Clock::now();
        VaultSnapshot finished = std::move(copy).finish();
        offMain += secondsSince(start);
        benchmark::DoNotOptimize(finished);
    }
    setRatioCounters(state, ours, bare);
    state.counters["off_main_us"] = offMain / static_cast<double>(state.iterations()) * 1e6;
    state.counters["files_here"] = static_cast<double>(model->filesOnDevice->size());
}

void BM_PersistBackground(benchmark::State& state) {
    PersistingModel model;
    vevu::fixtures::TempFolder bareFolder("vevu-bench-persist-bare");
    VaultFileStore bareStore(bareFolder.path() / "Vault", std::nullopt);
    const auto finishedRecord = [&] {
        LocalVaultRecord record;
        record.snapshot = fileCopyOf(*model).finish();
        record.recordSync = model->recordSync.get();
        return record;
    };
    if (!bareStore.save(LocalVaultStore::parts(finishedRecord()))) state.SkipWithError("save failed");
    double ours = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.changeOneNote();
        model->persistVault();
        state.ResumeTiming();

        auto start = Clock::now();
        model->local->flush();
        ours += secondsSince(start);

        state.PauseTiming();
        LocalVaultRecord record = finishedRecord();
        state.ResumeTiming();

        start = Clock::now();
        if (!bareStore.save(LocalVaultStore::parts(std::move(record)))) state.SkipWithError("save failed");
        bare += secondsSince(start);
    }
    setRatioCounters(state, ours, bare);
}

}  // namespace

BENCHMARK(BM_PersistMainThread)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PersistBackground)->Unit(benchmark::kMillisecond)->Iterations(10);
