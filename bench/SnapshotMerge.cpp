// Merging two whole copies of an everyday vault, in both forms: the merge of
// a vault fetched in the older one-document form, and the merge before a
// push. Measured against one decoding of the vault's document text in the
// same iteration.
//
// The vault is the generated document of support/VaultDocument.hpp (50,000
// notes, 20,000 todos, 2,000 tags, 5,000 attachments). The remote copy
// differs in 1% of its rows: every hundredth note, todo, tag and attachment
// edited elsewhere, and every thousandth note deleted there.
//
// Counters (medians over the iterations):
//   decode_ms        the in-run baseline: the document text read as a vault
//   whole_ms         the merge of a vault fetched in the older form
//   push_ms          the merge before a push
//   whole_ratio      whole_ms over decode_ms, per iteration (aim: at most 3)
//   push_ratio       push_ms over decode_ms, per iteration (aim: at most 3)
//   merged_right     1 when every merge kept all notes but the deleted ones
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "merge/SnapshotMerge.hpp"
#include "merge/WholeSnapshotMerge.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"

namespace {

using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::median;
using vevu::bench::seconds;

constexpr double kNow = 2e12;

struct Copies {
    VaultSnapshot local;
    VaultSnapshot remote;
    std::size_t notesLeft = 0;
};

// The vault, and the same vault as another device changed it.
Copies copies() {
    JSONValue document = JSONValue::parse(vevu::bench::vaultDocument());
    Copies result{VaultSnapshot::fromJSON(document), {}, 0};
    for (const char* key : {"notes", "todos", "tags", "attachments"}) {
        JSONArray& rows = *document.objectValue()->find(key)->arrayValue();
        for (std::size_t i = 0; i < rows.size(); i += 100) rows[i].objectValue()->set("updatedAt", kNow - 1);
    }
    JSONArray& notes = *document.objectValue()->find("notes")->arrayValue();
    JSONArray deleted;
    for (std::size_t i = 50; i < notes.size(); i += 1'000) {
        deleted.push_back(JSONValue(JSONObject{{"id", *notes[i].find("id")}, {"deletedAt", kNow - 1}}));
    }
    result.notesLeft = notes.size() - deleted.size();
    document.objectValue()->set("deletedNotes", JSONValue(std::move(deleted)));
    document.objectValue()->set("updatedAt", JSONValue(kNow - 1));
    result.remote = VaultSnapshot::fromJSON(document);
    return result;
}

void BM_MergesAgainstDecode(benchmark::State& state) {
    const std::string& text = vevu::bench::vaultDocument();
    const Copies vaults = copies();
    std::vector<double> decodeTimes, wholeTimes, pushTimes, wholeRatios, pushRatios;
    bool mergedRight = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            const VaultSnapshot decoded = VaultSnapshot::fromJSONText(text);
            benchmark::DoNotOptimize(&decoded);
        }
        const auto t1 = Clock::now();
        {
            const VaultSnapshot merged = vevu::VaultMerge::snapshots(vaults.local, vaults.remote, kNow);
            mergedRight = mergedRight && merged.notes.size() == vaults.notesLeft;
            benchmark::DoNotOptimize(&merged);
        }
        const auto t2 = Clock::now();
        {
            const VaultSnapshot merged = vevu::SnapshotMerge::merge(vaults.local, vaults.remote, kNow);
            mergedRight = mergedRight && merged.notes.size() == vaults.notesLeft;
            benchmark::DoNotOptimize(&merged);
        }
        const auto t3 = Clock::now();
        decodeTimes.push_back(seconds(t1 - t0));
        wholeTimes.push_back(seconds(t2 - t1));
        pushTimes.push_back(seconds(t3 - t2));
        wholeRatios.push_back(wholeTimes.back() / decodeTimes.back());
        pushRatios.push_back(pushTimes.back() / decodeTimes.back());
    }
    state.counters["decode_ms"] = median(decodeTimes) * 1e3;
    state.counters["whole_ms"] = median(wholeTimes) * 1e3;
    state.counters["push_ms"] = median(pushTimes) * 1e3;
    state.counters["whole_ratio"] = median(wholeRatios);
    state.counters["push_ratio"] = median(pushRatios);
    state.counters["merged_right"] = mergedRight ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_MergesAgainstDecode)->Unit(benchmark::kMillisecond)->Iterations(7);
