// The todos column over a large vault (the stream benchmarks' 50,000 notes
// and 10,000 todos: 6,000 open spread from last month to next, 1,000
// proposed, 3,000 done), shown offscreen at 420 x 900: its first paint on
// the open filter, a filter switch Open -> Done -> Open, 200 wheel steps
// (each one's frame) and the relist after one character typed into the
// search. The baseline, in the same run: the derive step alone (the lists,
// the search, the groups and the rows, no widgets).
//
//     bench_TodosColumn --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/TodosColumn.hpp"
#include "Vevu/screens/todos/TodosColumnContent.hpp"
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
constexpr int todoCount = 10'000;
constexpr int wheelSteps = 200;
constexpr double dayMs = 86'400'000;

std::vector<Todo> largeTodoList() {
    std::vector<Todo> todos;
    todos.reserve(todoCount);
    for (int i = 0; i < todoCount; ++i) {
        Todo todo = fixtures::openTodoMadeAt(stream_vault::kNow - (i % 400) * dayMs, "todo-" + std::to_string(i),
                                             "Todo number " + std::to_string(i) + " about the venue");
        todo.brainId = "brain-inbox";
        if (i % 10 == 0) {
            todo.status = TodoStatus::proposed();
        } else if (i % 10 < 4) {
            todo.status = TodoStatus::done();
            todo.completedAt = stream_vault::kNow - i * 60'000.0;
        } else if (i % 3 != 0) {
            todo.dueAt = stream_vault::kNow + ((i % 60) - 30) * dayMs;
        }
        todos.push_back(std::move(todo));
    }
    return todos;
}

TodoScreenParts pinnedParts() {
    return TodoScreenParts{
        .clock = [] { return CardMoment{.now = stream_vault::kNow, .calendar = time::Calendar("America/New_York")}; }};
}

double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Turns the event loop and paints the column now.
void paintNow(TodosColumn& column) {
    QCoreApplication::processEvents();
    column.repaint();
    column.list().viewport()->repaint();
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

struct Large {
    fixtures::TempFolder data{"vevu-bench-todos"};
    fixtures::StandaloneAppModel model{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};

    Large() {
        model->notes.set(stream_vault::theVault().notes);
        model->todos.set(largeTodoList());
    }
};

void BM_TodosDeriveBaseline(benchmark::State& state) {
    Large large;
    const TodoScreenParts parts = pinnedParts();
    std::vector<double> deriveMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const CardMoment moment = parts.clock();
        const TodosColumnContent content =
            todos_column::derive(todos_column::inputFrom(*large.model, TodosFilter::open, moment.now), moment.calendar);
        benchmark::DoNotOptimize(content.rows.size());
        deriveMs.push_back(msSince(timer));
    }
    state.counters["derive_ms"] = median(deriveMs);
}
BENCHMARK(BM_TodosDeriveBaseline)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_TodosColumn(benchmark::State& state) {
    Large large;
    AppModel& model = *large.model;
    std::vector<double> paintMs;
    std::vector<double> switchMs;
    std::vector<double> frameMs;
    std::vector<double> relistMs;
    for (auto _ : state) {
        model.searchQuery.set("");
        model.settings().remove("todosFilter");
        QElapsedTimer timer;
        timer.start();
        TodosColumn column(model, pinnedParts());
        column.resize(columnWidth, columnHeight);
        column.show();
        paintNow(column);
        paintMs.push_back(msSince(timer));

        timer.restart();
        column.segment(TodosFilter::done).click();
        paintNow(column);
        column.segment(TodosFilter::open).click();
        paintNow(column);
        switchMs.push_back(msSince(timer));

        QWidget* viewport = column.list().viewport();
        const QPointF at(columnWidth / 2.0, columnHeight / 2.0);
        for (int step = 0; step < wheelSteps; ++step) {
            timer.restart();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(0, -120), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            paintNow(column);
            frameMs.push_back(msSince(timer));
        }

        timer.restart();
        model.searchQuery.set("v");
        paintNow(column);
        relistMs.push_back(msSince(timer));
    }
    state.counters["first_paint_ms"] = median(paintMs);
    state.counters["switch_ms"] = median(switchMs);
    state.counters["frame_median_ms"] = median(frameMs);
    state.counters["frame_p99_ms"] = percentile(frameMs, 0.99);
    state.counters["relist_ms"] = median(relistMs);
}
BENCHMARK(BM_TodosColumn)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
