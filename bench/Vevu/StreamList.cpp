// The main window's stream column over the 50,000-note vault of the stream
// benchmarks, offscreen at 420 x 900: the column made and painted for the
// first time, 200 wheel steps each painted, and one note edited until its
// card shows the edit. The lazy card list makes widgets only for the cards
// in and near the viewport, so none of these should grow with the vault.
//
// Counters (milliseconds unless named otherwise):
//   BM_FirstPaint   median_ms: the column made (the feed included), laid
//                     out and painted into an image
//                   listview_median_ms: the in-run baseline, a QListView
//                     over the same 50,000 titles made and painted so
//                   positions_median_ms: StreamFeed::positions of the same
//                     notes alone (the feed's own share)
//   BM_WheelSteps   p50_ms, p99_ms, max_ms: the frame of each of 200 wheel
//                     steps (the event, the relayout and the paint)
//                   listview_p99_ms: the same steps in the QListView
//                   made: cards made during the 200 steps
//   BM_EditOneNote  median_ms: from the model's new notes until the card
//                     shows the edit
//                   store_median_ms: the model taking the new notes as its
//                     catalog load does (swapped in, the old list freed off
//                     the clock) and its observers, the first part of
//                     median_ms
//                   feed_median_ms: the model's feed made again alone
//                   rebuilt: cards made or bound again in place per edit
//                     (one is the aim)
//                   recycled: cards that came into view because the edited
//                     card's height changed, bound from the pool
// Aims: first paint under 80 ms; wheel frames under 16 ms at the 99th
// percentile; an edit shown within 50 ms rebuilding one card.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/StreamColumn.hpp"
#include "Vevu/screens/window/ThoughtCard.hpp"
#include "headless/HeadlessApplication.hpp"
#include "planning/StreamFeed.hpp"
#include "support/MemoryVaultRecords.hpp"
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

constexpr int columnWidth = 420;
constexpr int columnHeight = 900;
constexpr int wheelSteps = 200;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_StreamList";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed among the exit handlers it
    // would outlive Qt's own.
    static HeadlessApplication* headless = new HeadlessApplication(argc, argv);
    return headless->app();
}

CardClock fixedClock() {
    static const time::Calendar calendar("America/New_York");
    return [] { return CardMoment{bench::stream_vault::kNow, calendar}; };
}

// A model holding the vault's notes, brains, tags and pins, in the stream.
class StreamModel {
public:
    StreamModel() {
        const auto& vault = theVault();
        app_->notes.set(vault.notes);
        app_->brains.set(vault.brains);
        app_->tags.set(vault.tags);
        app_->remoteSnapshot.modify(
            [&](VaultSnapshot& snapshot) { snapshot.settings.pinnedNoteIds = vault.pinnedNoteIds; });
    }
    AppModel& operator*() const { return *app_; }
    AppModel* operator->() const { return &*app_; }

private:
    fixtures::TempFolder scratch_{"vevu-bench-stream"};
    fixtures::StandaloneAppModel app_{std::make_unique<fixtures::MemoryVaultRecords>(scratch_.path())};
};

StreamModel& theModel() {
    static StreamModel model;
    return model;
}

void paint(QWidget& widget, QImage& image) {
    image.fill(Qt::white);
    widget.render(&image);
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

std::unique_ptr<StreamColumn> shownColumn() {
    auto column = std::make_unique<StreamColumn>(*theModel(), fixedClock());
    column->resize(columnWidth, columnHeight);
    column->show();
    settle();
    return column;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

QStringList titles() {
    QStringList list;
    for (const Note& note : theVault().notes) list << QString::fromStdString(note.title);
    return list;
}

void wheel(QWidget& target) {
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
}

void BM_FirstPaint(benchmark::State& state) {
    application();
    StreamModel& model = theModel();
    const auto& vault = theVault();
    const QStringList names = titles();
    QImage image(columnWidth, columnHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> columns, lists, positions;
    for (auto _ : state) {
        // The feed, and all else worked out from the notes, is made again as
        // after any change of the notes.
        model->notes.modify([](std::vector<Note>&) {});
        model->remoteSnapshot.modify([](VaultSnapshot&) {});
        auto start = Clock::now();
        {
            auto column = shownColumn();
            paint(*column, image);
            columns.push_back(milliseconds(Clock::now() - start));
        }
        settle();

        start = Clock::now();
        {
            QStringListModel listModel(names);
            QListView list;
            list.setModel(&listModel);
            list.setUniformItemSizes(false);
            list.resize(columnWidth, columnHeight);
            list.show();
            settle();
            paint(list, image);
            lists.push_back(milliseconds(Clock::now() - start));
        }

        start = Clock::now();
        const auto order = StreamFeed::positions(vault.notes, std::nullopt, vault.brains, vault.tags,
                                                 vault.pinnedNoteIds, FeedSort::newest, {});
        benchmark::DoNotOptimize(order.data());
        positions.push_back(milliseconds(Clock::now() - start));
    }
    state.counters["median_ms"] = median(columns);
    state.counters["listview_median_ms"] = median(lists);
    state.counters["positions_median_ms"] = median(positions);
}

void BM_WheelSteps(benchmark::State& state) {
    application();
    QImage image(columnWidth, columnHeight, QImage::Format_ARGB32_Premultiplied);
    const QStringList names = titles();
    for (auto _ : state) {
        auto column = shownColumn();
        LazyCardList& list = column->list();
        list.resetCounts();
        std::vector<double> frames;
        for (int step = 0; step < wheelSteps; ++step) {
            const auto start = Clock::now();
            wheel(*list.viewport());
            paint(*column, image);
            frames.push_back(milliseconds(Clock::now() - start));
        }
        state.counters["p50_ms"] = percentile(frames, 0.5);
        state.counters["p99_ms"] = percentile(frames, 0.99);
        state.counters["max_ms"] = *std::max_element(frames.begin(), frames.end());
        state.counters["made"] = static_cast<double>(list.madeCount());
        state.counters["scrolled_px"] = list.scrollOffset();

        QStringListModel listModel(names);
        QListView baseline;
        baseline.setModel(&listModel);
        baseline.resize(columnWidth, columnHeight);
        baseline.show();
        settle();
        std::vector<double> listFrames;
        for (int step = 0; step < wheelSteps; ++step) {
            const auto start = Clock::now();
            wheel(*baseline.viewport());
            paint(baseline, image);
            listFrames.push_back(milliseconds(Clock::now() - start));
        }
        state.counters["listview_p99_ms"] = percentile(listFrames, 0.99);
    }
}

void BM_EditOneNote(benchmark::State& state) {
    application();
    StreamModel& model = theModel();
    auto column = shownColumn();
    LazyCardList& list = column->list();
    std::vector<double> shown, stores, feeds, rebuilt, recycled;
    int round = 0;
    for (auto _ : state) {
        // The first card on screen gets a new title.
        std::string target;
        for (const std::string& key : list.liveKeys()) {
            if (column->card(key) != nullptr && column->card(key)->isVisible()) {
                target = key;
                break;
            }
        }
        std::vector<Note> notes = model->notes.get();
        const auto edited = std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.id == target; });
        const std::string title = "Edited " + std::to_string(++round);
        edited->title = title;
        edited->updatedAt += 1;
        list.resetCounts();

        // Stored as the catalog stores a changed list: swapped in without a
        // comparison, the list it replaces freed elsewhere (here after the
        // clock stops).
        const auto start = Clock::now();
        model->notes.modify([&notes](std::vector<Note>& held) { std::swap(held, notes); });
        stores.push_back(milliseconds(Clock::now() - start));
        while (column->card(target) == nullptr || column->card(target)->facts().note.title != title) {
            QCoreApplication::processEvents();
        }
        shown.push_back(milliseconds(Clock::now() - start));
        rebuilt.push_back(static_cast<double>(list.updatedCount() + list.madeCount()));
        recycled.push_back(static_cast<double>(list.boundCount() - list.updatedCount()));

        model->remoteSnapshot.modify([](VaultSnapshot&) {});
        const auto feedStart = Clock::now();
        benchmark::DoNotOptimize(model->feedList().positions.data());
        feeds.push_back(milliseconds(Clock::now() - feedStart));
        settle();
    }
    state.counters["median_ms"] = median(shown);
    state.counters["feed_median_ms"] = median(feeds);
    state.counters["store_median_ms"] = median(stores);
    state.counters["rebuilt"] = median(rebuilt);
    state.counters["recycled"] = median(recycled);
}

BENCHMARK(BM_FirstPaint)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelSteps)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditOneNote)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
