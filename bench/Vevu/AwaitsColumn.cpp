// The awaits column over a large vault (the stream benchmarks' 50,000 notes
// with 3,000 active awaits, checked on from last month to next month or not
// at all, and 3,000 ended ones), shown offscreen at 420 x 900: its first
// paint on Active, a switch to History, one minute's redraw (derive and
// reconcile, as the minute ticker asks) and 200 wheel steps on Active (each
// one's frame). The baseline, in the same run: the derive step alone (the
// two lists, the groups and the rows, no widgets).
//
//     bench_AwaitsColumn --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/awaits/AwaitsColumn.hpp"
#include "Vevu/screens/awaits/AwaitsColumnContent.hpp"
#include "kit/LazyCardList.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::bench {
namespace {

constexpr int columnWidth = 420;
constexpr int columnHeight = 900;
constexpr int activeCount = 3'000;
constexpr int endedCount = 3'000;
constexpr int wheelSteps = 200;
constexpr double dayMs = 86'400'000;

// The index alone decides every field, so each run gets the same spread relative to `now`: indexes
// below activeCount are active awaits, the rest ended ones.
std::vector<Todo> largeAwaitList(double now) {
    std::vector<Todo> todos;
    todos.reserve(activeCount + endedCount);
    for (int i = 0; i < activeCount + endedCount; ++i) {
        Todo todo = fixtures::openTodoMadeAt(now - (i % 300) * dayMs, "await-" + std::to_string(i),
                                             "Await number " + std::to_string(i) + " from the venue");
        todo.kind = std::string(Todo::awaitKind);
        todo.waitingSince = todo.createdAt;
        if (i < activeCount) {
            todo.status = TodoStatus::waiting();
            // Every fifth active await has no follow-up. The others fall from 29 days back to 29
            // days ahead: index 1 gives -29 days, index 31 gives +1 day.
            if (i % 5 != 0) todo.followUpAt = now + ((i % 60) - 30) * dayMs;
            // Due days run from `now` to 19 days ahead, never into the past: index 7 is due in 7
            // days, index 21 in 1.
            if (i % 7 == 0) todo.dueAt = now + (i % 20) * dayMs;
        } else {
            todo.status = i % 2 == 0 ? TodoStatus::done() : TodoStatus::dismissed();
            todo.awaitedSince = todo.createdAt;
            todo.awaitEndedAt = now - i * 60'000.0;
        }
        todos.push_back(std::move(todo));
    }
    return todos;
}

// Reads nanoseconds because elapsed() counts whole milliseconds and would lose the fraction of a
// short frame.
double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Turns the event loop and paints the column now.
void paintNow(AwaitsColumn& column) {
    // Posted events run first, so the paint shows their effect. repaint() then draws before it
    // returns, where update() would only queue a paint and leave it out of the caller's timing.
    QCoreApplication::processEvents();
    column.repaint();
    column.list().viewport()->repaint();
}

// Takes its own copy to sort and picks an existing value, without interpolating. The index is cut
// down to a whole number: 1,000 frames at 0.99 give 989. `fraction` must stay within 0 to 1, or
// the index leaves the vector.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// `data` must stay declared before `model`: the records are built from its path, and members are
// destroyed in reverse order, so the model goes before the folder.
struct Large {
    fixtures::TempFolder data{"vevu-bench-awaits"};
    fixtures::StandaloneAppModel model{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};

    Large() {
        model->notes.set(stream_vault::theVault().notes);
        // The dates are laid out around the model's own clock, the one the derive baseline reads
        // too.
        model->todos.set(largeAwaitList(model->runtime().clock().nowMillis()));
    }
};

void BM_AwaitsDeriveBaseline(benchmark::State& state) {
    Large large;
    AppModel& model = *large.model;
    std::vector<double> deriveMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const AwaitsColumnContent content =
            awaits_column::derive(model.todos.get(), model.calendarEvents.get(), AwaitsFilter::active,
                                  model.runtime().clock().nowMillis(), time::Calendar::current());
        benchmark::DoNotOptimize(content.rows.size());
        // The time is read while `content` is still alive, so freeing the rows is not counted.
        deriveMs.push_back(msSince(timer));
    }
    state.counters["derive_ms"] = median(deriveMs);
}
BENCHMARK(BM_AwaitsDeriveBaseline)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_AwaitsColumn(benchmark::State& state) {
    Large large;
    AppModel& model = *large.model;
    std::vector<double> paintMs;
    std::vector<double> switchMs;
    std::vector<double> tickMs;
    std::vector<double> frameMs;
    for (auto _ : state) {
        // Cleared before the column is built, so a filter saved in an earlier iteration cannot
        // decide which list the first paint shows.
        model.settings().remove("awaitsFilter");
        QElapsedTimer timer;
        timer.start();
        // Built after the timer starts, so first_paint_ms includes constructing, sizing and
        // showing the column. Each iteration makes a new one.
        AwaitsColumn column(model);
        column.resize(columnWidth, columnHeight);
        column.show();
        paintNow(column);
        paintMs.push_back(msSince(timer));

        timer.restart();
        column.segment(AwaitsFilter::history).click();
        paintNow(column);
        switchMs.push_back(msSince(timer));
        // Back to Active for the redraw and the wheel steps; the restart that follows keeps this
        // switch out of tick_ms.
        column.segment(AwaitsFilter::active).click();
        paintNow(column);

        // What the minute ticker's redraw does.
        timer.restart();
        column.redraw();
        paintNow(column);
        tickMs.push_back(msSince(timer));

        QWidget* viewport = column.list().viewport();
        const QPointF at(columnWidth / 2.0, columnHeight / 2.0);
        for (int step = 0; step < wheelSteps; ++step) {
            timer.restart();
            // An angle delta of -120 is one notch of a common mouse wheel, scrolling down.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(0, -120), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent() delivers the event before returning, so the scroll is handled when
            // paintNow draws the frame.
            QApplication::sendEvent(viewport, &wheel);
            paintNow(column);
            frameMs.push_back(msSince(timer));
        }
    }
    state.counters["first_paint_ms"] = median(paintMs);
    state.counters["switch_ms"] = median(switchMs);
    state.counters["tick_ms"] = median(tickMs);
    state.counters["frame_median_ms"] = median(frameMs);
    // Taken over the frames of all iterations together: 5 times 200 steps, or 1,000 values.
    state.counters["frame_p99_ms"] = percentile(frameMs, 0.99);
}
BENCHMARK(BM_AwaitsColumn)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
