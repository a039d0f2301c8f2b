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

#include "model/StoredAttachment.hpp"
#include "planning/StreamFeed.hpp"
#include "support/RandomRows.hpp"
#include "support/Timing.hpp"
#include "tests/support/BrainFixtures.hpp"
#include "tests/support/NoteFixtures.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;

constexpr int kNotes = 50'000;
constexpr double kDay = 86'400'000.0;
const double kNow = 1749650400000.0;  // 11 June 2025

const std::vector<std::string> kWords = {"meeting", "notes", "launch",  "garden", "budget",  "recipe", "travel",
                                         "review",  "ideas", "reading", "design", "invoice", "call",   "plan"};
const std::vector<std::string> kAccented = {"Caf\u00E9 with Zo\u00EB",     "R\u00E9sum\u00E9 draft",
                                            "Cr\u00E8me br\u00FBl\u00E9e", "\u00C5ngstr\u00F6m units",
                                            "M\u00FCnchen trip",           "\u00C9t\u00E9 plans"};

struct Vault {
    std::vector<Note> notes;
    std::vector<Brain> brains;
    std::vector<Tag> tags;
    std::vector<std::string> pinnedNoteIds;
    FileSizes sizes;
};

class Maker {
public:
    Vault vault() {
        Vault v;
        v.brains.push_back(fixtures::brainNamed("brain-inbox", "Inbox"));
        for (int i = 0; i < 13; ++i) {
            const std::string top = "brain-" + std::to_string(i);
            v.brains.push_back(fixtures::brainNamed(top, pick(kWords) + " " + std::to_string(i), std::nullopt,
                                                    i == 0 ? std::optional<std::string>("share-team") : std::nullopt));
            const std::string child = top + "-a";
            v.brains.push_back(fixtures::brainNamed(child, pick(kWords), top));
            v.brains.push_back(fixtures::brainNamed(child + "-x", pick(kWords), child));
        }
        for (int i = 0; i < 60; ++i) {
            v.tags.push_back(Tag{"tag-" + std::to_string(i), pick(kWords),
                                 i >= 20 ? std::optional<std::string>("tag-" + std::to_string(i % 20)) : std::nullopt,
                                 std::nullopt, std::nullopt});
        }
        std::vector<StoredAttachment> attachments;
        for (int i = 0; i < kNotes; ++i) {
            v.notes.push_back(note(i, v));
            if (oneIn(5)) {
                for (std::size_t n = random_.between(1, 3); n > 0; --n) {
                    StoredAttachment row;
                    row.id = "att-" + std::to_string(attachments.size());
                    row.noteId = v.notes.back().id;
                    row.size = static_cast<std::int64_t>(random_.below(20'000'000));
                    attachments.push_back(row);
                }
            }
            const Note& made = v.notes.back();
            if (made.brainId.starts_with("brain-0") && oneIn(30)) v.pinnedNoteIds.push_back(made.id);
        }
        v.sizes = StreamFeed::fileSizes(attachments);
        return v;
    }

private:
    Note note(int index, const Vault& v) {
        Note n = fixtures::blankNote(random_.id("note-"));
        n.title = oneIn(10) ? pick(kAccented) : pick(kWords) + " " + pick(kWords) + " " + std::to_string(index % 97);
        if (oneIn(40)) n.title = "";
        std::vector<TipTapNode> paragraphs;
        std::string plain = n.title;
        for (int p = 0; p < 4; ++p) {
            std::string line;
            for (int w = 0; w < 12; ++w) line += pick(kWords) + " ";
            plain += "\n" + line;
            paragraphs.push_back(
                TipTapNode("paragraph", std::nullopt, std::vector<TipTapNode>{TipTapNode("text", line)}));
        }
        n.body = TipTapDoc("doc", std::move(paragraphs));
        n.plainText = std::move(plain);
        n.brainId = random_.pick(v.brains).id;
        for (std::size_t t = random_.below(4); t > 0; --t) n.tagIds.push_back(random_.pick(v.tags).id);
        for (std::size_t p = random_.below(3); p > 0; --p) {
            n.personIds.push_back("person-" + std::to_string(random_.below(25)));
        }
        n.createdAt = kNow - below(1000) * kDay - below(86'400'000);
        if (oneIn(4)) n.datedAt = n.createdAt + below(30) * kDay;
        n.updatedAt = n.createdAt + below(100) * kDay;
        if (oneIn(20)) n.archivedAt = n.updatedAt;
        if (oneIn(50)) n.habitId = "habit-" + std::to_string(random_.below(5));
        if (oneIn(30)) n.pinned = true;
        return n;
    }

    bool oneIn(std::size_t n) { return random_.oneIn(n); }
    const std::string& pick(const std::vector<std::string>& from) { return random_.pick(from); }
    double below(std::size_t n) { return static_cast<double>(random_.below(n)); }

    bench::RandomRows random_;
};

const Vault& theVault() {
    static const Vault vault = Maker().vault();
    return vault;
}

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
