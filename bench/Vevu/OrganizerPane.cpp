// The brains and tags pane of the settings window, offscreen at its fixed
// 520 x 560, over a large catalog: the 50,000 notes of the stream
// benchmarks' vault filed over 300 brains (a hundred trees of three levels)
// and tagged from 3,000 tags (every fourth nested under the one before).
//
// Counters (milliseconds):
//   BM_PaneFirstPaint  median_ms: the pane made, shown and painted once
//                        (counts, both trees and the rows in view)
//                      counting_ms: the in-run baseline, the counts of the
//                        50,000 notes alone
//                      rows_ms: the rows derived alone (counts included)
//                      rows_listed, rows_built: rows in the list and the
//                        row widgets made for the view
//   BM_PaneRedraw      median_ms, max_ms: one note moved to another tag,
//                        until the pane has derived its rows again and the
//                        events that follows (paints included) have run
//                      counting_ms: the baseline, the counts alone
// Aims: first paint under 100 ms, a redraw under 50 ms.
//
//     bench_OrganizerPane --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/screens/organizer/BrainsAndTagsPane.hpp"
#include "Vevu/screens/organizer/OrganizerRows.hpp"
#include "kit/LazyCardList.hpp"
#include "support/BrainFixtures.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"

namespace vevu::bench {
namespace {

constexpr int brainCount = 300;
constexpr int tagCount = 3000;

// Notes a paint event of the watched widget or of one inside it.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& watched) : watched_(watched) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    [[nodiscard]] bool seen() const noexcept { return seen_; }
    void waitForPaint() {
        while (!seen_) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget == &watched_ || watched_.isAncestorOf(widget)) seen_ = true;
        }
        return false;
    }

private:
    QWidget& watched_;
    bool seen_ = false;
};

void fillCatalog(AppModel& model) {
    std::vector<Brain> brains{fixtures::brainNamed("brain-inbox", "Inbox")};
    for (int i = 1; i < brainCount; ++i) {
        const std::optional<std::string> parent =
            i % 3 == 0 ? std::nullopt : std::optional<std::string>("brain-" + std::to_string(i - 1));
        brains.push_back(fixtures::brainNamed("brain-" + std::to_string(i), "Brain " + std::to_string(i), parent));
    }
    std::vector<Tag> tags;
    for (int i = 0; i < tagCount; ++i) {
        tags.push_back(Tag{"tag-" + std::to_string(i), "tag" + std::to_string(i),
                           i % 4 == 3 ? std::optional<std::string>("tag-" + std::to_string(i - 1)) : std::nullopt,
                           std::nullopt, std::nullopt});
    }
    std::vector<Note> notes = stream_vault::theVault().notes;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        notes[i].brainId = brains[i % brains.size()].id;
        notes[i].tagIds = {tags[i % tags.size()].id, tags[(i * 7) % tags.size()].id};
    }
    model.dek.set(crypto::SymmetricKey::random());
    model.brains.set(std::move(brains));
    model.tags.set(std::move(tags));
    model.notes.set(std::move(notes));
}

template <class Work>
double timed(const Work& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Catalog {
    fixtures::TempFolder data{"vevu-bench-organizer"};
    fixtures::StandaloneAppModel app{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};
    Catalog() { fillCatalog(*app); }
};

struct Opened {
    double ms = 0;
    std::size_t listed = 0;
    std::size_t built = 0;
};

Opened openPane(AppModel& model) {
    Opened opened;
    opened.ms = timed([&] {
        BrainsAndTagsPane pane(model, ScreenSeams{});
        PaintWatch painted(pane);
        pane.show();
        painted.waitForPaint();
        opened.listed = pane.list().count();
        opened.built = pane.list().madeCount();
    });
    return opened;
}

[[nodiscard]] double countingMs(const AppModel& model) {
    return timed([&] { benchmark::DoNotOptimize(organizerCounts(model.notes.get())); });
}

void BM_PaneFirstPaint(benchmark::State& state) {
    Catalog catalog;
    AppModel& model = *catalog.app;
    (void)openPane(model);  // the first window pays for fonts and styles
    std::vector<double> paintMs;
    std::vector<double> counting;
    std::vector<double> rowsMs;
    Opened last;
    takeTurns(
        state, [&] { counting.push_back(countingMs(model)); },
        [&] {
            last = openPane(model);
            paintMs.push_back(last.ms);
            rowsMs.push_back(timed([&] {
                benchmark::DoNotOptimize(organizerRows(model.brains.get(), model.tags.get(),
                                                       organizerCounts(model.notes.get()),
                                                       {"brain-inbox", model.defaultBrainId()}));
            }));
        });
    state.counters["median_ms"] = median(paintMs);
    state.counters["counting_ms"] = median(counting);
    state.counters["rows_ms"] = median(rowsMs);
    state.counters["rows_listed"] = static_cast<double>(last.listed);
    state.counters["rows_built"] = static_cast<double>(last.built);
}
BENCHMARK(BM_PaneFirstPaint)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PaneRedraw(benchmark::State& state) {
    Catalog catalog;
    AppModel& model = *catalog.app;
    BrainsAndTagsPane pane(model, ScreenSeams{});
    PaintWatch painted(pane);
    pane.show();
    painted.waitForPaint();
    std::vector<double> redrawMs;
    std::vector<double> setMs;
    std::vector<double> counting;
    std::size_t round = 0;
    takeTurns(
        state, [&] { counting.push_back(countingMs(model)); },
        [&] {
            // The copy is made before the clock starts: the move is what the
            // model's own write hands over.
            std::vector<Note> next = model.notes.get();
            Note& moved = next[round % next.size()];
            moved.tagIds = {"tag-" + std::to_string((round * 13 + 1) % tagCount)};
            ++round;
            const OrganizerRow* before = pane.rows().tags.data();
            setMs.push_back(timed([&] { model.notes.set(std::move(next)); }));
            redrawMs.push_back(timed([&] {
                while (pane.rows().tags.data() == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QCoreApplication::processEvents();
            }));
        });
    state.counters["median_ms"] = median(redrawMs);
    state.counters["max_ms"] = redrawMs.empty() ? 0 : *std::max_element(redrawMs.begin(), redrawMs.end());
    state.counters["counting_ms"] = median(counting);
    state.counters["set_ms"] = median(setMs);
}
BENCHMARK(BM_PaneRedraw)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
