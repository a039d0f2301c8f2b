// The todos column over the large fixture vault (tests/support/LargeVault:
// 50,000 thoughts, 8,000 todos and 2,000 awaits, 2,000 people, 3,000 tags),
// shown offscreen at 420 x 900: its first paint on the open filter, a filter
// switch Open -> Done -> Open, 200 wheel steps (each one's frame) and the
// relist after one character typed into the search. The baselines, in the
// same run: the derive step alone (the search over the prepared lists, the
// groups and the rows, no widgets) without and with that character, and
// apart the preparation the column makes once per change of the todos,
// checklists, tags, people or thoughts (the lists and their search texts).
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
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/TodosColumn.hpp"
#include "Vevu/screens/todos/TodosColumnContent.hpp"
#include "kit/LazyCardList.hpp"
#include "planning/TodoSearch.hpp"
#include "support/LargeVault.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"

namespace vevu::bench {
namespace {

constexpr int columnWidth = 420;
constexpr int columnHeight = 900;
constexpr int wheelSteps = 200;
constexpr const char* typedCharacter = "v";

// Pins the time to the fixture's own and the calendar to New York, so the derived groups and rows
// depend on neither the day of the run nor the machine's time zone.
TodoScreenParts pinnedParts() {
    return TodoScreenParts{.clock = [] {
        return CardMoment{.now = fixtures::largeVaultNowMs(), .calendar = time::Calendar("America/New_York")};
    }};
}

// Nanoseconds to milliseconds with the fraction kept: 2,500,000 ns gives 2.5.
double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Turns the event loop and paints the column now.
void paintNow(TodosColumn& column) {
    // Events already queued are handled first, so the paint shows their effect. repaint() then
    // paints before it returns, where update() would only ask for a later paint, so a caller's
    // timer covers the drawing itself.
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

// The folder is declared before the model because the model's records are given its path. Members
// go in reverse order, so the model is destroyed while the folder still stands.
struct Large {
    fixtures::TempFolder data{"vevu-bench-todos"};
    fixtures::StandaloneAppModel model{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};

    Large() {
        // The key and the snapshot are set first: loadCatalog takes no arguments, so what it needs
        // from them must already be in the model.
        model->dek.set(fixtures::largeVaultKey());
        model->remoteSnapshot.set(fixtures::cachedLargeVault(VEVU_BENCH_LARGE_VAULT));
        model->loadCatalog();
    }

    // Builds the lists anew from the model's current values on each call; this is the work that
    // prepare_ms reports.
    [[nodiscard]] SearchableTodoLists searchable() const {
        return SearchableTodoLists({.todos = model->todos.get(),
                                    .notes = model->notes.get(),
                                    .items = model->todoItems.get(),
                                    .tags = model->tags.get(),
                                    .people = model->people.get()});
    }
};

// Runs the work once and returns its milliseconds. The work's result is not passed on, so a
// callable must keep its own result alive with DoNotOptimize, as both derive lambdas do.
template <class Work>
double timed(const Work& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return msSince(timer);
}

void BM_TodosDeriveBaseline(benchmark::State& state) {
    Large large;
    AppModel& model = *large.model;
    // Read once, so every derive below works with the same moment and calendar.
    const CardMoment moment = pinnedParts().clock();
    std::vector<double> prepareMs;
    std::vector<double> deriveMs;
    std::vector<double> searchMs;
    // The lists come in ready, so their preparation stays out of the time. The query is not an
    // argument: inputFrom is handed the model, and the loop sets searchQuery there before each
    // timed call.
    const auto derive = [&](const SearchableTodoLists& lists) {
        const TodosColumnContent content =
            todos_column::derive(todos_column::inputFrom(model, lists, TodosFilter::open, moment.now), moment.calendar);
        benchmark::DoNotOptimize(content.rows.size());
    };
    // The same typed derive with the plain search over fresh lists (the
    // column's way before it kept the lists and their texts).
    const auto plainDerive = [&] {
        // Building the lists is part of the timed work here, unlike in derive above. The fair
        // comparison is therefore prepare_ms plus derive_typed_ms for the first search after a
        // change, and derive_typed_ms alone for the later ones.
        const TodoLists all = TodoList::lists(model.todos.get(), model.notes.get());
        TodosColumnInput input{
            .filter = TodosFilter::open,
            .shown = std::make_shared<const TodoLists>(TodoLists{.open = model.todoSearchResults(all.open),
                                                                 .proposed = model.todoSearchResults(all.proposed),
                                                                 .done = model.todoSearchResults(all.done)}),
            .assigned = model.sharedTodosAssignedToMe(),
            .searchQuery = model.searchQuery.get(),
            .now = moment.now};
        const TodosColumnContent content = todos_column::derive(input, moment.calendar);
        benchmark::DoNotOptimize(content.rows.size());
    };
    std::vector<double> plainMs;
    std::size_t openShown = 0;
    std::size_t openMatching = 0;
    for (auto _ : state) {
        // Declared outside the timed lambda so that the lists outlive it; emplace makes them
        // inside, and the later steps of the round use the same ones.
        std::optional<SearchableTodoLists> lists;
        prepareMs.push_back(timed([&] { lists.emplace(large.searchable()); }));
        // The round before left the typed character in the model, so the query is emptied for the
        // untyped derive. Both changes of the query happen outside the timed calls.
        model.searchQuery.set("");
        deriveMs.push_back(timed([&] { derive(*lists); }));
        model.searchQuery.set(typedCharacter);
        searchMs.push_back(timed([&] { derive(*lists); }));
        plainMs.push_back(timed(plainDerive));
        // Counted after the timed work. The vault does not change between rounds, so the last
        // round's counts serve for the report.
        openShown = lists->all().open.size();
        openMatching = lists->matching(TodoSearch::terms(typedCharacter))->open.size();
    }
    state.counters["open"] = static_cast<double>(openShown);
    state.counters["open_typed"] = static_cast<double>(openMatching);
    state.counters["plain_derive_typed_ms"] = median(plainMs);
    state.counters["todos"] = static_cast<double>(model.todos->size());
    state.counters["prepare_ms"] = median(prepareMs);
    state.counters["derive_ms"] = median(deriveMs);
    state.counters["derive_typed_ms"] = median(searchMs);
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
        // Undoes what an earlier round left in the model and drops any stored filter. This must
        // come before the column is made, so that each round starts from the column's default
        // filter and an empty search.
        model.searchQuery.set("");
        model.settings().remove("todosFilter");
        // Started before the constructor, so first_paint_ms holds making the widgets as well as
        // the layout and the paint.
        QElapsedTimer timer;
        timer.start();
        TodosColumn column(model, pinnedParts());
        column.resize(columnWidth, columnHeight);
        column.show();
        paintNow(column);
        paintMs.push_back(msSince(timer));

        timer.restart();
        // One sample covers both clicks and both paints, so switch_ms is the cost of the round
        // trip, not of a single switch.
        column.segment(TodosFilter::done).click();
        paintNow(column);
        column.segment(TodosFilter::open).click();
        paintNow(column);
        switchMs.push_back(msSince(timer));

        QWidget* viewport = column.list().viewport();
        // The middle of the column, taken as a position in the viewport; the wheel event needs the
        // same point in global coordinates too.
        const QPointF at(columnWidth / 2.0, columnHeight / 2.0);
        for (int step = 0; step < wheelSteps; ++step) {
            timer.restart();
            // An angle of 120 is one notch of a common wheel (15 degrees in eighths of a degree),
            // and the negative sign scrolls down.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(0, -120), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent delivers before it returns, so the event can live on the stack and the
            // scroll is done when the paint begins.
            QApplication::sendEvent(viewport, &wheel);
            paintNow(column);
            frameMs.push_back(msSince(timer));
        }

        timer.restart();
        // The query is set in the model directly, so the sample holds the column's response
        // without a text field's handling of the key. The list is still scrolled from the wheel
        // steps.
        model.searchQuery.set(typedCharacter);
        paintNow(column);
        relistMs.push_back(msSince(timer));
    }
    state.counters["first_paint_ms"] = median(paintMs);
    state.counters["switch_ms"] = median(switchMs);
    state.counters["frame_median_ms"] = median(frameMs);
    state.counters["frame_p99_ms"] = percentile(frameMs, 0.99);
    state.counters["relist_ms"] = median(relistMs);
}
// Five rounds of 200 steps pool 1,000 frames for the median and the p99; the other counters rest
// on five samples each.
BENCHMARK(BM_TodosColumn)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
