// The Today page over a large vault (the stream benchmarks' 50,000 notes,
// 5,000 open todos of which 200 are due today, 500 active awaits and 30
// events today), shown offscreen: its first paint at 1100 x 900, one
// minute's redraw (derive and reconcile, as the minute ticker asks) and a
// resize across 820 pixels each way. The baseline, in the same run: the
// derive step alone (the briefing, the awaits of today and the schedule, no
// widgets).
//
// The page and the derive read the time as noon of the local day, and the
// vault is laid out from that noon with the weekly sweep due today, so every
// run briefs the same day whatever the hour or weekday; the counts of what
// the page shows are reported beside the times.
//
//     bench_TodayPlanner --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/today/TodayContent.hpp"
#include "Vevu/screens/today/TodayPlanner.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::bench {
namespace {

constexpr int pageWidth = 1100;
constexpr int narrowWidth = 800;
constexpr int pageHeight = 900;
constexpr int openCount = 5'000;
constexpr int dueTodayCount = 200;
constexpr int awaitCount = 500;
constexpr int eventCount = 30;
constexpr double minuteMs = 60'000;
// Turns of the event loop a step is given to settle (its own layout, not
// the next step's); a turn with nothing left costs microseconds.
constexpr int settleTurns = 20;
constexpr double hourMs = 60 * minuteMs;
constexpr double dayMs = 24 * hourMs;

// Noon of the local day the run starts on.
double localNoon(const time::Calendar& calendar, double now) { return calendar.settingTime(now, 12, 0).value_or(now); }

std::vector<Todo> largeTodoList(double now) {
    std::vector<Todo> todos;
    todos.reserve(openCount + awaitCount);
    for (int i = 0; i < openCount; ++i) {
        Todo todo = fixtures::openTodoMadeAt(now - (i % 90) * dayMs, "todo-" + std::to_string(i),
                                             "Todo number " + std::to_string(i) + " for the quarterly review");
        if (i < dueTodayCount) {
            todo.dueAt = now + (i % 12) * 10 * minuteMs;
        } else if (i % 3 == 0) {
            todo.dueAt = now + (i % 40 + 1) * dayMs;
        }
        todos.push_back(std::move(todo));
    }
    for (int i = 0; i < awaitCount; ++i) {
        Todo todo = fixtures::openTodoMadeAt(now - (i % 60 + 1) * dayMs, "await-" + std::to_string(i),
                                             "Await number " + std::to_string(i) + " from the venue");
        todo.kind = std::string(Todo::awaitKind);
        todo.status = TodoStatus::waiting();
        todo.waitingSince = todo.createdAt;
        if (i % 4 != 0) todo.followUpAt = now + ((i % 20) - 10) * dayMs;
        todos.push_back(std::move(todo));
    }
    return todos;
}

std::vector<CalendarEvent> dayOfEvents(double now) {
    std::vector<CalendarEvent> events;
    const double morning = now - 8 * hourMs;
    for (int i = 0; i < eventCount; ++i) {
        CalendarEvent event;
        event.id = "event-" + std::to_string(i);
        event.accountId = "account-bench";
        event.title = "Meeting " + std::to_string(i) + " about the quarterly review";
        event.startAt = morning + i * 30 * minuteMs;
        event.endAt = event.startAt + 25 * minuteMs;
        event.url = "https://meet.example.com/room-" + std::to_string(i);
        event.attendees = {{.email = "mia@example.com"}, {.email = "bo@example.com"}};
        events.push_back(std::move(event));
    }
    return events;
}

double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Until the page has settled and painted: Qt hands a layout on one level of
// nesting per turn of the event loop, so one turn would leave the rest of a
// step's layout to be timed with the next step.
void paintNow(TodayPlanner& page) {
    for (int turn = 0; turn < settleTurns; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    page.repaint();
}

struct Large {
    fixtures::TempFolder data{"vevu-bench-today"};
    fixtures::StandaloneAppModel model{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};
    time::Calendar calendar = time::Calendar::current();
    double noon = localNoon(calendar, model->runtime().clock().nowMillis());

    Large() {
        model->notes.set(stream_vault::theVault().notes);
        model->todos.set(largeTodoList(noon));
        model->calendarEvents.set(dayOfEvents(noon));
        VaultSnapshot snapshot = model->remoteSnapshot.get();
        snapshot.settings.awaitSweepDay = calendar.weekday(noon).value_or(2) - 1;
        model->remoteSnapshot.set(std::move(snapshot));
    }

    [[nodiscard]] CardClock clock() const {
        return [noon = noon, calendar = calendar] { return CardMoment{.now = noon, .calendar = calendar}; };
    }
};

// What the page shows, as counters beside the times.
void countShown(benchmark::State& state, const TodayContent& content) {
    const auto count = [](std::size_t n) { return static_cast<double>(n); };
    state.counters["commitments"] = count(content.commitments.size());
    state.counters["check_on"] = count(content.checkOn.size());
    state.counters["sweep"] = count(content.sweep.size());
    state.counters["schedule"] = count(content.schedule.size());
    state.counters["remembering"] = count(content.remembering.size());
}

TodayContent deriveOnce(const Large& large) {
    const AppModel& model = *large.model;
    const std::vector<Todo> awaits = model.awaits();
    const std::optional<SnapshotSettings> settings = model.remoteSnapshot.get().settings;
    const std::optional<std::string> name = model.preferredName();
    return today_page::derive({.notes = model.notes.get(),
                               .todos = model.todos.get(),
                               .awaits = awaits,
                               .events = model.calendarEvents.get(),
                               .referenceEvents = model.referenceCalendarEvents.get(),
                               .people = model.people.get(),
                               .brains = model.brains.get(),
                               .settings = settings,
                               .preferredName = name,
                               .now = today_page::minuteStart(large.noon),
                               .calendar = large.calendar,
                               .webDomain = "app.vevu.test"});
}

void BM_TodayDeriveBaseline(benchmark::State& state) {
    Large large;
    std::vector<double> deriveMs;
    TodayContent content;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        content = deriveOnce(large);
        benchmark::DoNotOptimize(content.commitments.size());
        deriveMs.push_back(msSince(timer));
    }
    state.counters["derive_ms"] = median(deriveMs);
    countShown(state, content);
}
BENCHMARK(BM_TodayDeriveBaseline)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_TodayPlanner(benchmark::State& state) {
    Large large;
    AppModel& model = *large.model;
    std::vector<double> paintMs;
    std::vector<double> tickMs;
    std::vector<double> narrowMs;
    std::vector<double> wideMs;
    std::vector<double> deriveMs;
    TodayContent content;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(deriveOnce(large).commitments.size());
        deriveMs.push_back(msSince(timer));

        timer.restart();
        TodayPlanner page(model, TodayPlannerParts{.screens = {.clock = large.clock()}});
        page.resize(pageWidth, pageHeight);
        page.show();
        paintNow(page);
        paintMs.push_back(msSince(timer));

        // What the minute ticker's redraw does.
        timer.restart();
        page.redraw();
        paintNow(page);
        tickMs.push_back(msSince(timer));

        timer.restart();
        page.resize(narrowWidth, pageHeight);
        paintNow(page);
        narrowMs.push_back(msSince(timer));
        timer.restart();
        page.resize(pageWidth, pageHeight);
        paintNow(page);
        wideMs.push_back(msSince(timer));
        content = page.content();
    }
    state.counters["first_paint_ms"] = median(paintMs);
    state.counters["tick_ms"] = median(tickMs);
    // The minute's redraw against the derive alone, in the same run.
    state.counters["derive_ms"] = median(deriveMs);
    state.counters["tick_over_derive"] = median(tickMs) / median(deriveMs);
    state.counters["to_one_column_ms"] = median(narrowMs);
    state.counters["to_two_columns_ms"] = median(wideMs);
    countShown(state, content);
}
BENCHMARK(BM_TodayPlanner)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
