// Planning the local reminders of a large vault, as the app does after every
// change: 50,000 thoughts and 50,000 todos and awaits (one in five an await
// waiting on one or two of 2,000 people), a fifth of each dated in the
// future, the rest in the past or undated; a tenth of the thoughts archived
// or habits, half the todos in a thought.
//
// Counters (milliseconds, medians over the iterations):
//   median_ms: LocalReminderPlanner::plan
//   bare_median_ms: the in-run baseline, one pass that keeps every record
//     dated after the cut-off as a reminder (id, title, time), without the
//     rules or the check-on texts, and sorts them stably by time
//   ratio: median_ms / bare_median_ms
//   reminders: the reminders planned
// Aim: under 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/TipTapDoc.hpp"
#include "platform/time/Calendar.hpp"
#include "reminders/LocalReminderPlanner.hpp"
#include "support/Timing.hpp"
#include "tests/support/NoteFixtures.hpp"
#include "tests/support/PersonFixtures.hpp"
#include "tests/support/TodoFixtures.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;

constexpr int kThoughts = 50000;
constexpr int kTodos = 50000;
constexpr int kPeople = 2000;
constexpr double kDay = 86'400'000.0;
const double kNow = 1749650400000.0;  // Wednesday 11 June 2025, 10:00 in New York

struct Vault {
    std::vector<Note> notes;
    std::vector<Todo> todos;
    std::vector<VaultPerson> people;
};

class Maker {
public:
    Vault vault() {
        Vault v;
        for (int i = 0; i < kPeople; ++i) {
            v.people.push_back(fixtures::personNamed("person-" + std::to_string(i), "Person " + std::to_string(i)));
        }
        for (int i = 0; i < kThoughts; ++i) v.notes.push_back(thought(i));
        for (int i = 0; i < kTodos; ++i) v.todos.push_back(i % 5 == 0 ? await(i) : todo(i));
        return v;
    }

private:
    std::mt19937 random_{2025};

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // A fifth ahead (up to 60 days), the rest behind or absent.
    std::optional<double> when() {
        const int pick = below(10);
        if (pick < 2) return kNow + below(60 * 24) * 3600000.0;
        if (pick < 6) return kNow - below(60 * 24) * 3600000.0;
        return std::nullopt;
    }

    Note thought(int i) {
        Note note = fixtures::blankNote("note-" + std::to_string(i));
        note.title = "Thought number " + std::to_string(i);
        note.datedAt = when();
        if (i % 20 == 0) note.archivedAt = kNow - kDay;
        if (i % 20 == 1) note.habitId = "habit-" + std::to_string(i);
        return note;
    }

    Todo todo(int i) {
        Todo t = fixtures::openTodo("todo-" + std::to_string(i), "Todo number " + std::to_string(i));
        if (i % 2 == 0) t.noteId = "note-" + std::to_string(below(kThoughts));
        t.dueAt = when();
        if (i % 7 == 0) t.dateOnly = true;
        if (i % 11 == 0) {
            t.nudgeAt = t.dueAt;
            t.nudgeText = "  Remember todo " + std::to_string(i) + " ";
        }
        if (i % 9 == 0) t.status = TodoStatus::done();
        return t;
    }

    Todo await(int i) {
        Todo t = fixtures::openTodoMadeAt(kNow - below(30) * kDay, "todo-" + std::to_string(i),
                                          "Await number " + std::to_string(i));
        t.kind = "await";
        t.status = TodoStatus::waiting();
        t.waitingSince = t.createdAt;
        t.personIds = std::vector<std::string>{"person-" + std::to_string(below(kPeople))};
        if (i % 3 == 0) t.personIds->push_back("person-" + std::to_string(below(kPeople)));
        t.followUpAt = when();
        return t;
    }
};

struct BareReminder {
    const std::string* id;
    const std::string* title;
    double at;
};

std::size_t barePlan(const Vault& vault, double cutOff) {
    std::vector<BareReminder> out;
    for (const Todo& todo : vault.todos) {
        const std::optional<double> at = todo.followUpAt ? todo.followUpAt : todo.dueAt;
        if (at && *at > cutOff) out.push_back({&todo.id, &todo.title, *at});
    }
    for (const Note& note : vault.notes) {
        if (note.datedAt && *note.datedAt > cutOff) out.push_back({&note.id, &note.title, *note.datedAt});
    }
    std::ranges::stable_sort(out, {}, &BareReminder::at);
    return out.size();
}

void BM_PlanLocalReminders(benchmark::State& state) {
    const Vault vault = Maker().vault();
    const time::Calendar calendar("America/New_York");
    std::vector<double> ours, bare;
    std::size_t planned = 0;
    bench::takeTurns(
        state,
        [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(barePlan(vault, kNow - 120000));
            bare.push_back(milliseconds(Clock::now() - start));
        },
        [&] {
            const auto start = Clock::now();
            const std::vector<LocalReminder> reminders =
                LocalReminderPlanner::plan(vault.notes, vault.todos, vault.people, {}, kNow, calendar);
            ours.push_back(milliseconds(Clock::now() - start));
            planned = reminders.size();
        });
    state.counters["median_ms"] = median(ours);
    state.counters["bare_median_ms"] = median(bare);
    state.counters["ratio"] = median(bare) > 0 ? median(ours) / median(bare) : 0;
    state.counters["reminders"] = static_cast<double>(planned);
}
BENCHMARK(BM_PlanLocalReminders)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
