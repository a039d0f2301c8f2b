// The record sync's row table on a large vault: the hashes of every row, and
// the records to push against a synced table that matches all but a few
// hundred rows, each against one encoding of the same snapshot and one
// reading of that text back into a JSON document, in the same run.
//
// The vault: 50,000 notes and 50,000 todos (tags, brains), 5,000 attachment
// rows (a fifth with inline contents), 2,000 people with sealed avatars and
// files, and tombstones; rows in their stored, sealed form.
//
// Counters of BM_RecordChangesAgainstEncoding: baseline_ms, hashes_ms and
// pending_ms per iteration; hashes_ratio and pending_ratio over the baseline
// (aim: each at most 3); *_peak_MiB, the rise of resident memory during one
// run of each with the snapshot already held; records, the records pending
// gives.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/PeakMemory.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "sync/RecordChanges.hpp"

namespace {

using vevu::JSONValue;
using vevu::bench::seconds;
namespace RecordChanges = vevu::RecordChanges;

// The everyday vault with as many todos as notes, and people.
vevu::VaultSnapshot makeVault() {
    return vevu::VaultSnapshot::fromJSON(vevu::bench::makeVault({.notes = 50000, .todos = 50000, .people = 2000}));
}

// The vault's own table with a few hundred rows out of step: 200 edited
// since, 100 never sent, and 100 removed since.
RecordChanges::Synced nearlySynced(const vevu::VaultSnapshot& vault) {
    RecordChanges::Synced synced = RecordChanges::hashes(vault);
    std::size_t index = 0;
    for (auto entry = synced.begin(); entry != synced.end(); ++index) {
        if (index % 500 == 0) {
            entry->second = "edited";
        } else if (index % 500 == 250 && index < 500 * 100) {
            entry = synced.erase(entry);
            continue;
        }
        ++entry;
    }
    for (int i = 0; i < 100; ++i) synced.emplace("notes:note-removed-" + std::to_string(i), "gone");
    return synced;
}

template <class Work>
double peakMiB(Work work) {
    const vevu::bench::PeakMemory peak;
    work();
    return peak.riseMiB();
}

void BM_RecordChangesAgainstEncoding(benchmark::State& state) {
    const vevu::VaultSnapshot vault = makeVault();
    const RecordChanges::Synced synced = nearlySynced(vault);
    const auto baseline = [&] { return JSONValue::parse(vault.toJSONText()); };

    state.counters["baseline_peak_MiB"] = peakMiB([&] { benchmark::DoNotOptimize(baseline()); });
    state.counters["hashes_peak_MiB"] = peakMiB([&] { benchmark::DoNotOptimize(RecordChanges::hashes(vault)); });
    state.counters["pending_peak_MiB"] =
        peakMiB([&] { benchmark::DoNotOptimize(RecordChanges::pending(vault, synced, 1.7e12)); });

    double encoding = 0, hashing = 0, pending = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(baseline());
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RecordChanges::hashes(vault));
        const auto t2 = std::chrono::steady_clock::now();
        records = RecordChanges::pending(vault, synced, 1.7e12).records.size();
        const auto t3 = std::chrono::steady_clock::now();
        encoding += seconds(t1 - t0);
        hashing += seconds(t2 - t1);
        pending += seconds(t3 - t2);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = encoding / runs * 1e3;
    state.counters["hashes_ms"] = hashing / runs * 1e3;
    state.counters["pending_ms"] = pending / runs * 1e3;
    state.counters["hashes_ratio"] = hashing / encoding;
    state.counters["pending_ratio"] = pending / encoding;
    state.counters["records"] = static_cast<double>(records);
    state.counters["document_MB"] = static_cast<double>(vault.toJSONText().size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_RecordChangesAgainstEncoding)->Unit(benchmark::kMillisecond)->Iterations(5);
