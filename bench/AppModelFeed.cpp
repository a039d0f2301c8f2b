// The main window's reads on the 50,000-note vault of the stream
// benchmarks, through the app model: the feed of the stream in each sort and
// of one brain, each once its inputs changed (the kept list made again), and
// the note search for a one-word and a three-word query.
//
// Counters (milliseconds, medians over the iterations):
//   BM_FeedAfterAChange/<sort>  median_ms: the model's feed list, made again
//                         positions_median_ms: the in-run baseline,
//                           StreamFeed::positions of the same inputs
//                         ratio: median_ms / positions_median_ms
//   BM_BrainFeedAfterAChange    the same for a brain with its sub-brains
//   BM_Search/<words>     median_ms: searchHits(false) in the stream
// Aims: a feed under 50 ms and within 1.5x of the positions; a search under
// 100 ms.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "planning/StreamFeed.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;
using bench::stream_vault::theVault;

// A model holding the vault's notes, brains, tags and pins, in the stream.
class FeedModel {
public:
    FeedModel() {
        const auto& vault = theVault();
        app_->notes.set(vault.notes);
        app_->brains.set(vault.brains);
        app_->tags.set(vault.tags);
        app_->remoteSnapshot.modify([&](VaultSnapshot& snapshot) {
            snapshot.settings.pinnedNoteIds = vault.pinnedNoteIds;
            snapshot.attachments = RowList<StoredAttachment>(vault.attachments);
        });
    }

    AppModel& operator*() const { return *app_; }
    AppModel* operator->() const { return &*app_; }

private:
    fixtures::TempFolder scratch_{"vevu-bench-feed"};
    fixtures::StandaloneAppModel app_{std::make_unique<LocalVaultStore>(scratch_.path())};
};

FeedModel& theModel() {
    static FeedModel model;
    return model;
}

// Times the model's feed after a change of the sort setting (which drops the
// kept list) against StreamFeed::positions of the same inputs.
void timeTheFeed(benchmark::State& state, const WindowSection& section, const std::optional<StreamScope>& scope,
                 FeedSort sort) {
    FeedModel& model = theModel();
    model->setWindowSection(section);
    const auto& vault = theVault();
    const auto feed = [&] {
        const auto start = Clock::now();
        const AppModel::FeedList& list = model->feedList();
        benchmark::DoNotOptimize(list.positions.data());
        return milliseconds(Clock::now() - start);
    };
    const auto baseline = [&] {
        const auto start = Clock::now();
        const FileSizes sizes = sort == FeedSort::largest ? StreamFeed::fileSizes(vault.attachments) : FileSizes{};
        const auto positions =
            StreamFeed::positions(vault.notes, scope, vault.brains, vault.tags, vault.pinnedNoteIds, sort, sizes);
        benchmark::DoNotOptimize(positions.data());
        return milliseconds(Clock::now() - start);
    };
    std::vector<double> feeds, baselines;
    bool feedFirst = true;
    for (auto _ : state) {
        model->remoteSnapshot.modify([&](VaultSnapshot& snapshot) { snapshot.settings.feedSort = sort; });
        // Each side runs first in every other round, so neither always
        // meets the caches the other warmed.
        if (feedFirst) {
            feeds.push_back(feed());
            baselines.push_back(baseline());
        } else {
            baselines.push_back(baseline());
            feeds.push_back(feed());
        }
        feedFirst = !feedFirst;
    }
    state.counters["median_ms"] = median(feeds);
    state.counters["positions_median_ms"] = median(baselines);
    state.counters["ratio"] = median(baselines) > 0 ? median(feeds) / median(baselines) : 0;
}

void BM_FeedAfterAChange(benchmark::State& state) {
    const FeedSort sort = kAllFeedSorts[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(rawValue(sort)));
    timeTheFeed(state, WindowSection::of(WindowSection::Kind::stream), std::nullopt, sort);
}
BENCHMARK(BM_FeedAfterAChange)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_BrainFeedAfterAChange(benchmark::State& state) {
    // A top brain with two levels below it.
    timeTheFeed(state, WindowSection::of(WindowSection::Kind::brain, "brain-3"), StreamScope::brain("brain-3"),
                FeedSort::newest);
}
BENCHMARK(BM_BrainFeedAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_Search(benchmark::State& state) {
    FeedModel& model = theModel();
    model->setWindowSection(WindowSection::of(WindowSection::Kind::stream));
    const std::string query = state.range(0) == 1 ? "garden" : "garden budget plan";
    state.SetLabel(query);
    model->setSearchQuery(query);
    std::vector<double> runs;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::vector<NoteSearchHit> hits = model->searchHits(false);
        runs.push_back(milliseconds(Clock::now() - start));
        found = hits.size();
    }
    state.counters["median_ms"] = median(runs);
    state.counters["hits"] = static_cast<double>(found);
}
BENCHMARK(BM_Search)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
