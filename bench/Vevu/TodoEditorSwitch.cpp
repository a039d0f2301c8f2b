// The todo editor pointed from one todo to another and back, 100 times,
// shown offscreen at 520 x 900 over a large vault (the stream benchmarks'
// 50,000 notes and 10,000 todos), the two todos holding 200 sub-items each.
// Each switch is timed from setTodoId to the page painted: the previous
// todo left (nothing unsaved), the new one loaded, its rows reconciled in
// place and painted. The baseline in the same run: the same switches
// between two todos without sub-items.
//
// Counters: switch_median_ms, switch_p99_ms and the baseline's
// bare_median_ms. Aim: the median under 30 ms.
//
//     bench_TodoEditorSwitch --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::bench {
namespace {

constexpr int editorWidth = 520;
constexpr int editorHeight = 900;
constexpr int todoCount = 10'000;
constexpr int itemsPerTodo = 200;
constexpr int switches = 100;

double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

std::vector<TodoItem> checklist(const std::string& prefix) {
    std::vector<TodoItem> items;
    items.reserve(itemsPerTodo);
    for (int i = 0; i < itemsPerTodo; ++i) {
        items.push_back(TodoItem{.id = "todo-item-" + prefix + "-" + std::to_string(i),
                                 .title = "Step " + std::to_string(i) + " of the " + prefix + " plan",
                                 .done = i % 3 == 0,
                                 .dueAt = std::nullopt,
                                 .dateOnly = std::nullopt,
                                 .externalId = std::nullopt});
    }
    return items;
}

struct Large {
    fixtures::TempFolder data{"vevu-bench-todo-editor"};
    fixtures::StandaloneAppModel model{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};

    Large() {
        model->notes.set(stream_vault::theVault().notes);
        std::vector<Todo> todos;
        todos.reserve(todoCount);
        for (int i = 0; i < todoCount; ++i) {
            todos.push_back(fixtures::openTodoMadeAt(stream_vault::kNow - i * 60'000.0, "todo-" + std::to_string(i),
                                                     "Todo number " + std::to_string(i) + " about the venue"));
        }
        model->todos.set(std::move(todos));
        std::map<std::string, std::vector<TodoItem>> checklists;
        checklists["todo-10"] = checklist("first");
        checklists["todo-20"] = checklist("second");
        model->todoItems.set(std::move(checklists));
    }
};

TodoScreenParts pinnedParts() {
    return TodoScreenParts{
        .clock = [] { return CardMoment{.now = stream_vault::kNow, .calendar = time::Calendar("America/New_York")}; }};
}

// Median and p99 of the switches between two todos, each timed to its paint.
std::vector<double> switchBetween(AppModel& model, const std::string& first, const std::string& second) {
    TodoEditor editor(model, first, {}, pinnedParts());
    editor.resize(editorWidth, editorHeight);
    editor.show();
    QCoreApplication::processEvents();
    editor.repaint();
    std::vector<double> times;
    times.reserve(switches);
    for (int i = 0; i < switches; ++i) {
        QElapsedTimer timer;
        timer.start();
        editor.setTodoId(i % 2 == 0 ? second : first);
        QCoreApplication::processEvents();
        editor.repaint();
        times.push_back(msSince(timer));
    }
    return times;
}

void BM_TodoEditorSwitch(benchmark::State& state) {
    Large large;
    std::vector<double> full;
    std::vector<double> bare;
    for (auto _ : state) {
        const std::vector<double> bareRound = switchBetween(*large.model, "todo-30", "todo-40");
        bare.insert(bare.end(), bareRound.begin(), bareRound.end());
        const std::vector<double> fullRound = switchBetween(*large.model, "todo-10", "todo-20");
        full.insert(full.end(), fullRound.begin(), fullRound.end());
    }
    state.counters["switch_median_ms"] = median(full);
    state.counters["switch_p99_ms"] = percentile(full, 0.99);
    state.counters["bare_median_ms"] = median(bare);
}
BENCHMARK(BM_TodoEditorSwitch)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
