// The Today page as it is drawn: the briefing (TodayBriefingQuery::build),
// the flat Today list (TodayQuery::items and grouped) and the awaits part
// (Awaits::today), over a vault of 5,000 open todos, 500 awaits, 2,000
// notes and 300 calendar events in the week around today.
//
// The vault: todo due times spread over two weeks either side of today (a
// quarter undated, one in twenty proposed), a third of them linked to a
// note; awaits on one or two of 40 people, half with a check-on time, some
// tied to an event; notes of which a tenth are dated today, a tenth
// archived, a twentieth habit notes, some linked to an event; events of
// about 43 a day with three attendees each, some all-day.
//
// Counters (medians over every iteration, milliseconds):
//   median_ms           briefing and list together
//   briefing_median_ms  the briefing alone
//   list_median_ms      the list alone
//   awaits_median_ms    the awaits part
//   bare_median_ms      the in-run baseline: one plain pass over the same
//                       todos and notes sorting them into overdue, today
//                       and undated by their day numbers, with no copies,
//                       texts or sorting
//   ratio               median_ms / bare_median_ms
// Aim: briefing and list under 20 ms, so Today opens at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Brain.hpp"
#include "model/RichText.hpp"
#include "planning/AwaitsToday.hpp"
#include "planning/TodayBriefing.hpp"
#include "planning/TodayList.hpp"
#include "platform/time/Calendar.hpp"
#include "support/RandomRows.hpp"
#include "support/Timing.hpp"
#include "tests/support/NoteFixtures.hpp"
#include "tests/support/PersonFixtures.hpp"
#include "tests/support/TimeFixtures.hpp"
#include "tests/support/TodoFixtures.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;
using fixtures::newYork;

constexpr int kOpenTodos = 5000;
constexpr int kAwaits = 500;
constexpr int kNotes = 2000;
constexpr int kEvents = 300;
constexpr int kPeople = 40;
constexpr double kDay = 86'400'000.0;
constexpr double kHour = 3'600'000.0;
const double kNow = 1749650400000.0;  // Wednesday 11 June 2025, 10:00 in New York

const std::vector<std::string> kVerbs = {"Send", "Review", "Call", "Book",  "Draft",  "Renew",
                                         "Pay",  "Fix",    "Plan", "Order", "Update", "Prepare"};
const std::vector<std::string> kObjects = {"quarterly report", "dentist appointment", "flights to Lisbon",
                                           "lease renewal",    "invoice 4471",        "budget review",
                                           "team offsite",     "car insurance",       "hiring plan",
                                           "product roadmap",  "design sketches",     "tax documents"};
const std::vector<std::string> kMeetings = {"Standup",       "Budget review", "Design critique",
                                            "1:1 with Sam",  "Hiring sync",   "Roadmap planning",
                                            "Customer call", "Offsite prep",  "Quarterly report review"};

struct Vault {
    std::vector<Todo> todos;
    std::vector<Note> notes;
    std::vector<CalendarEvent> events;
    std::vector<VaultPerson> people;
    std::vector<Brain> brains;
};

class Maker {
public:
    Vault vault() {
        Vault v;
        for (int i = 0; i < kPeople; ++i) {
            const std::string n = std::to_string(i);
            v.people.push_back(fixtures::personNamed("person-" + n, "Person " + n, {"p" + n + "@example.com"}));
        }
        for (int i = 0; i < 6; ++i) {
            Brain brain;
            brain.id = "brain-" + std::to_string(i);
            brain.name = "Brain " + std::to_string(i);
            v.brains.push_back(brain);
        }
        for (int i = 0; i < kEvents; ++i) v.events.push_back(event(i));
        for (int i = 0; i < kNotes; ++i) v.notes.push_back(note(i, v));
        for (int i = 0; i < kOpenTodos; ++i) v.todos.push_back(todo(i, v));
        for (int i = 0; i < kAwaits; ++i) v.todos.push_back(await(i, v));
        return v;
    }

private:
    std::string title() { return pick(kVerbs) + " " + pick(kObjects); }

    CalendarEvent event(int index) {
        CalendarEvent e;
        e.id = "event-" + std::to_string(index);
        e.accountId = "account-1";
        e.title = pick(kMeetings);
        const double day = kNow + (static_cast<double>(below(7)) - 3.0) * kDay;
        e.allDay = oneIn(20);
        e.startAt = e.allDay ? day : day - 2 * kHour + static_cast<double>(below(20)) * 0.5 * kHour;
        e.endAt = e.startAt + (e.allDay ? kDay : static_cast<double>(1 + below(4)) * 0.5 * kHour);
        for (int k = 0; k < 3; ++k) {
            e.attendees.push_back({"p" + std::to_string(below(static_cast<std::size_t>(kPeople))) + "@example.com",
                                   std::nullopt, std::nullopt});
        }
        return e;
    }

    Note note(int index, const Vault& v) {
        Note n = fixtures::blankNote("note-" + std::to_string(index));
        n.title = oneIn(4) ? "## " + title() : title();
        n.plainText = n.title + "\nFirst line of the thought about " + pick(kObjects) + "\nAnd another line";
        n.body = RichText::plainToDoc(n.plainText);
        n.brainId = pick(v.brains).id;
        if (oneIn(10)) n.datedAt = kNow + static_cast<double>(below(10)) * kHour - 9 * kHour;
        if (oneIn(10)) n.archivedAt = kNow - kDay;
        if (oneIn(20)) n.habitId = "habit-1";
        if (oneIn(15)) n.eventId = pick(v.events).id;
        if (oneIn(5)) n.personIds = {pick(v.people).id};
        return n;
    }

    Todo todo(int index, const Vault& v) {
        Todo t = fixtures::openTodo("todo-" + std::to_string(index), oneIn(10) ? "#work " + title() : title());
        t.brainId = pick(v.brains).id;
        if (!oneIn(4)) t.dueAt = kNow + (static_cast<double>(below(28)) - 14.0) * kDay;
        if (oneIn(20)) t.status = TodoStatus::proposed();
        if (oneIn(3)) t.noteId = pick(v.notes).id;
        return t;
    }

    Todo await(int index, const Vault& v) {
        Todo t = fixtures::openTodo("todo-await-" + std::to_string(index), "Answer on " + pick(kObjects));
        t.kind = "await";
        t.status = TodoStatus::waiting();
        t.waitingSince = kNow - static_cast<double>(below(30)) * kDay;
        t.createdAt = *t.waitingSince;
        t.personIds = std::vector<std::string>{pick(v.people).id};
        if (oneIn(2)) t.personIds->push_back(pick(v.people).id);
        if (oneIn(2)) t.followUpAt = kNow + (static_cast<double>(below(14)) - 7.0) * kDay;
        if (oneIn(10)) t.eventId = pick(v.events).id;
        return t;
    }

    std::size_t below(std::size_t n) { return rows_.below(n); }
    bool oneIn(std::size_t n) { return rows_.oneIn(n); }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return rows_.pick(from);
    }

    bench::RandomRows rows_;
};

const Vault& theVault() {
    static const Vault vault = Maker().vault();
    return vault;
}

// The baseline: each todo and dated note placed by its day number, counted.
std::size_t bareSort(const Vault& vault) {
    const std::int64_t today = newYork().dayNumber(kNow).value_or(0);
    std::size_t counted = 0;
    for (const Todo& todo : vault.todos) {
        if (!todo.dueAt) {
            ++counted;
            continue;
        }
        const std::int64_t day = newYork().dayNumber(*todo.dueAt).value_or(0);
        counted += day <= today ? 1 : 0;
    }
    for (const Note& note : vault.notes) {
        if (note.datedAt && newYork().dayNumber(*note.datedAt) == today) ++counted;
    }
    return counted;
}

void BM_TodayPage(benchmark::State& state) {
    const Vault& vault = theVault();
    std::vector<double> whole, briefing, list, awaits, bare;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(TodayBriefingQuery::build(vault.notes, vault.todos, vault.events, vault.people,
                                                           vault.brains, kNow, newYork()));
        const Clock::time_point built = Clock::now();
        benchmark::DoNotOptimize(TodayQuery::grouped(TodayQuery::items(vault.notes, vault.todos, kNow, newYork())));
        const Clock::time_point listed = Clock::now();
        benchmark::DoNotOptimize(
            Awaits::today(vault.todos, vault.notes, vault.events, vault.people, std::nullopt, kNow, newYork()));
        const Clock::time_point awaited = Clock::now();
        benchmark::DoNotOptimize(bareSort(vault));
        const Clock::time_point scanned = Clock::now();
        briefing.push_back(milliseconds(built - start));
        list.push_back(milliseconds(listed - built));
        whole.push_back(milliseconds(listed - start));
        awaits.push_back(milliseconds(awaited - listed));
        bare.push_back(milliseconds(scanned - awaited));
    }
    state.counters["median_ms"] = median(whole);
    state.counters["briefing_median_ms"] = median(briefing);
    state.counters["list_median_ms"] = median(list);
    state.counters["awaits_median_ms"] = median(awaits);
    state.counters["bare_median_ms"] = median(bare);
    state.counters["ratio"] = median(bare) > 0 ? median(whole) / median(bare) : 0;
}
BENCHMARK(BM_TodayPage)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
