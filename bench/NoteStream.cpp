// The stream of a 50,000-note vault as the main window redraws it: the notes
// of the whole stream in each feed sort (StreamFeed::notes), and the
// sidebar's feed counts (StreamFeed::counts, then a brain total for every
// brain row).
//
// The vault is varied: notes of a few paragraphs with titles in several
// scripts (a tenth accented), dated, edited and spread over three years; 40
// brains in three levels (a shared one among them), 60 tags, 25 people; one
// note in 20 archived, one in 50 a habit note, one in 30 pinned (some
// through the shared pin list); a fifth with attachments.
//
// Counters (milliseconds, medians over the iterations):
//   BM_StreamSort/<sort>  median_ms: the stream in that sort
//                         copy_median_ms: the in-run baseline, one copy of
//                           the vault's notes (what handing the list over
//                           costs at the least)
//                         ratio: median_ms / copy_median_ms
//   BM_StreamPositions/<sort>  the same order as positions into the list
//                         (StreamFeed::positions), against the same copy
//   BM_FeedCounts         median_ms: counts and every brain row's total
//                         counts_median_ms: StreamFeed::counts alone
//                         pass_median_ms: the in-run baseline, one pass over
//                           the notes reading every brain, tag and person id
//                         ratio: median_ms / pass_median_ms
// Aim: under 100 ms each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "planning/StreamFeed.hpp"
#include "support/StreamVault.hpp"
#include "support/Timing.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;
using bench::stream_vault::theVault;
using bench::stream_vault::Vault;

// Times `show` (one redraw of the stream in the benchmark's sort) against
// one copy of the vault's notes in the same iterations. Neither side's
// result is freed within its time.
template <class Show>
void timeAgainstACopy(benchmark::State& state, Show show) {
    const Vault& vault = theVault();
    const FeedSort sort = kAllFeedSorts[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(rawValue(sort)));
    std::vector<double> runs, copies;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto result = show(vault, sort);
        benchmark::DoNotOptimize(result.data());
        const auto shown = Clock::now();
        const std::vector<Note> copy = vault.notes;
        benchmark::DoNotOptimize(copy.data());
        const auto copied = Clock::now();
        runs.push_back(milliseconds(shown - start));
        copies.push_back(milliseconds(copied - shown));
    }
    state.counters["median_ms"] = median(runs);
    state.counters["copy_median_ms"] = median(copies);
    state.counters["ratio"] = median(copies) > 0 ? median(runs) / median(copies) : 0;
}

void BM_StreamSort(benchmark::State& state) {
    timeAgainstACopy(state, [](const Vault& vault, FeedSort sort) {
        return StreamFeed::notes(vault.notes, std::nullopt, vault.brains, vault.tags, vault.pinnedNoteIds, sort,
                                 vault.sizes);
    });
}
BENCHMARK(BM_StreamSort)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(15);

// The same order as positions into the vault's list, which a view can show
// without copying a note.
void BM_StreamPositions(benchmark::State& state) {
    timeAgainstACopy(state, [](const Vault& vault, FeedSort sort) {
        return StreamFeed::positions(vault.notes, std::nullopt, vault.brains, vault.tags, vault.pinnedNoteIds, sort,
                                     vault.sizes);
    });
}
BENCHMARK(BM_StreamPositions)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(15);

// The baseline pass: every id the counts read, hashed, so that the pass does
// the reading and the hashing but none of the counting.
std::size_t bareIdPass(const std::vector<Note>& notes) {
    std::size_t mix = 0;
    const std::hash<std::string> hash;
    for (const Note& note : notes) {
        mix ^= hash(note.brainId);
        for (const std::string& id : note.tagIds) mix ^= hash(id);
        for (const std::string& id : note.personIds) mix ^= hash(id);
    }
    return mix;
}

void BM_FeedCounts(benchmark::State& state) {
    const Vault& vault = theVault();
    const std::vector<TreeRow<Brain>> rows = StreamFeed::brainRows(vault.brains, "brain-inbox");
    std::vector<double> whole, countsOnly, passes;
    for (auto _ : state) {
        const auto start = Clock::now();
        const FeedCounts counts = StreamFeed::counts(vault.notes);
        const auto counted = Clock::now();
        std::size_t totals = 0;
        for (const TreeRow<Brain>& row : rows) totals += counts.brainTotal(row.item.id, vault.brains);
        benchmark::DoNotOptimize(totals);
        const auto summed = Clock::now();
        benchmark::DoNotOptimize(bareIdPass(vault.notes));
        const auto passed = Clock::now();
        whole.push_back(milliseconds(summed - start));
        countsOnly.push_back(milliseconds(counted - start));
        passes.push_back(milliseconds(passed - summed));
    }
    state.counters["median_ms"] = median(whole);
    state.counters["counts_median_ms"] = median(countsOnly);
    state.counters["pass_median_ms"] = median(passes);
    state.counters["ratio"] = median(passes) > 0 ? median(whole) / median(passes) : 0;
}
BENCHMARK(BM_FeedCounts)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
