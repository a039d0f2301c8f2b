// The wait-on sheet and the await page over a crowd: 2,000 people (every
// hundredth named with 10,000 characters) and 3,000 calendar events. A
// keystroke in the sheet's search field (what is listed derived again and
// the rows made) and the opening of the page of an await chased 50 times
// (first paint). The baselines, in the same run: the listed people derived
// alone for the same keystrokes (and for one that matches nobody), and the
// page's facts derived alone.
//
//     bench_WaitOnKeystroke --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/AwaitDetailFacts.hpp"
#include "Vevu/screens/awaits/WaitOnChoices.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::bench {
namespace {

constexpr int peopleCount = 2'000;
constexpr int eventCount = 3'000;
constexpr int chases = 50;
constexpr double dayMs = 86'400'000;
// Nine characters, so a round that types it gives nine samples, and ten rounds give 90.
const QString typed = QStringLiteral("person 19");

double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

struct Crowd {
    fixtures::TempFolder data{"vevu-bench-wait-on"};
    fixtures::StandaloneAppModel model{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};
    Todo await;

    Crowd() {
        // Read once, so all the times below are offsets from the same instant.
        const double now = model->runtime().clock().nowMillis();
        std::vector<VaultPerson> people;
        for (int i = 0; i < peopleCount; ++i) {
            VaultPerson person;
            person.id = "person-" + std::to_string(i);
            // Twenty people (0, 100, up to 1900) get the long name, 200,000 characters between
            // them; the others have short names with their number in them.
            person.name = i % 100 == 0 ? std::string(10'000, 'n') : "Person " + std::to_string(i);
            // Each person is a minute older than the one before, so no two share an update time:
            // person-0 is the newest, and person-1999 lies 1,999 minutes back.
            person.updatedAt = now - i * 60'000.0;
            people.push_back(std::move(person));
        }
        model->people.set(std::move(people));
        std::vector<CalendarEvent> events;
        for (int i = 0; i < eventCount; ++i) {
            CalendarEvent event;
            event.id = "event-" + std::to_string(i);
            event.title = "Meeting " + std::to_string(i);
            // The days run from -30 to 89 and then start over: event 0 is 30 days ago, event 119
            // is 89 days ahead, and event 120 is 30 days ago again. That puts 25 events at each of
            // the 120 start times, past and future both.
            event.startAt = now + (i % 120 - 30) * dayMs;
            event.endAt = event.startAt + 3'600'000;
            events.push_back(std::move(event));
        }
        model->calendarEvents.set(std::move(events));
        await = fixtures::openTodoMadeAt(now - 90 * dayMs, "await-chased", "Signed contract");
        await.kind = std::string(Todo::awaitKind);
        await.status = TodoStatus::waiting();
        await.waitingSince = now - 90 * dayMs;
        await.followUpCount = chases;
        await.lastFollowUpAt = now - dayMs;
        await.followUpAt = now + dayMs;
        // Both exist in the crowd, and neither index is a multiple of 100, so the await points at
        // people with short names.
        await.personIds = std::vector<std::string>{"person-7", "person-8"};
        model->todos.set({await});
    }
};

void BM_ShownPeopleBaseline(benchmark::State& state) {
    Crowd crowd;
    std::vector<double> keystrokeMs;
    for (auto _ : state) {
        // Walks the prefixes a user would produce, "p", "pe" and so on to "person 19", each
        // derived from the full list of people. The median mixes short and long prefixes.
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            // The conversion of the prefix to a std::string is inside the timed part.
            const auto shown = wait_on::shownPeople(crowd.model->people.get(), {}, typed.left(length).toStdString());
            benchmark::DoNotOptimize(shown.size());
            keystrokeMs.push_back(msSince(timer));
        }
    }
    state.counters["derive_ms"] = median(keystrokeMs);
}
BENCHMARK(BM_ShownPeopleBaseline)->Iterations(10)->Unit(benchmark::kMillisecond);

// The worst keystroke: nobody matches, so every name is folded and searched.
void BM_ShownPeopleNoMatch(benchmark::State& state) {
    Crowd crowd;
    std::vector<double> keystrokeMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // No name holds a z: they are either "Person" with a number or a run of the letter n.
        const auto shown = wait_on::shownPeople(crowd.model->people.get(), {}, "zzz");
        benchmark::DoNotOptimize(shown.size());
        keystrokeMs.push_back(msSince(timer));
    }
    state.counters["derive_ms"] = median(keystrokeMs);
}
BENCHMARK(BM_ShownPeopleNoMatch)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SheetKeystroke(benchmark::State& state) {
    Crowd crowd;
    std::vector<double> keystrokeMs;
    std::vector<double> openMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A new sheet each round, so the typing starts from an empty search field. The save
        // callback does nothing, as the benchmark never submits the sheet.
        WaitOnSheet sheet(*crowd.model, {.todo = crowd.await,
                                         .title = QStringLiteral("Waiting on"),
                                         .submit = QStringLiteral("Save"),
                                         .save = [](WaitOnInput) -> async::Task<> { co_return; }});
        // The sheet lives on the stack; with this attribute on, closing it would make Qt delete an
        // object that was never allocated with new.
        sheet.setAttribute(Qt::WA_DeleteOnClose, false);
        sheet.show();
        QCoreApplication::processEvents();
        sheet.repaint();
        openMs.push_back(msSince(timer));
        // The characters add up in the field, so these nine keystrokes pass through the same
        // prefixes as BM_ShownPeopleBaseline, and keystroke_ms can be set against its derive_ms.
        for (const QChar c : typed) {
            timer.restart();
            // keyClick sends the press and the release straight to the field. The conversion to
            // Latin-1 loses nothing, since the typed text is plain ASCII.
            QTest::keyClick(&sheet.searchField(), c.toLatin1());
            QCoreApplication::processEvents();
            sheet.repaint();
            keystrokeMs.push_back(msSince(timer));
        }
    }
    state.counters["open_ms"] = median(openMs);
    state.counters["keystroke_ms"] = median(keystrokeMs);
}
BENCHMARK(BM_SheetKeystroke)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_DetailFactsBaseline(benchmark::State& state) {
    Crowd crowd;
    AppModel& model = *crowd.model;
    std::vector<double> factsMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Called with the model's people, events and notes and no widgets, so facts_ms is the part
        // of opening the page that is not widget work. The time and the calendar are the current
        // ones, fetched within the timed part.
        const AwaitDetailFacts facts =
            awaitDetailFacts(crowd.await, model.people.get(), model.calendarEvents.get(), model.notes.get(),
                             std::nullopt, model.runtime().clock().nowMillis(), time::Calendar::current());
        benchmark::DoNotOptimize(facts.statusLine.size());
        factsMs.push_back(msSince(timer));
    }
    state.counters["facts_ms"] = median(factsMs);
}
BENCHMARK(BM_DetailFactsBaseline)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_DetailOpen(benchmark::State& state) {
    Crowd crowd;
    std::vector<double> openMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        AwaitDetail detail(*crowd.model, crowd.await.id, {}, TodoScreenParts{});
        detail.resize(520, 900);
        detail.show();
        QCoreApplication::processEvents();
        detail.repaint();
        openMs.push_back(msSince(timer));
    }
    state.counters["open_ms"] = median(openMs);
}
BENCHMARK(BM_DetailOpen)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
