#include "reminders/LocalReminderPlanner.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/IdLookup.hpp"
#include "model/TipTapDoc.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/AwaitTexts.hpp"
#include "planning/NudgeStatus.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::LocalReminderPlanner {
namespace {

struct Window {
    // NaN fails the comparison with the cut-off, and positive infinity passes it but has no whole
    // second. There is no nearer upper bound, so times far ahead are planned too.
    double cutOff;

    // Strictly after the cut-off, with a whole second that fits 64 bits.
    [[nodiscard]] bool admits(double at) const { return at > cutOff && LocalReminder::wholeSeconds(at).has_value(); }
};

// The people each await names, found through one index instead of a scan
// of every person per await. Awaits::target picks the same people (first
// with each id, matched byte for byte) from these as from all of them.
class PeopleIndex {
public:
    // try_emplace keeps the first person when an id occurs twice. The map holds views and pointers
    // into the vector, which must therefore outlive the index and not change meanwhile.
    explicit PeopleIndex(const std::vector<VaultPerson>& people) {
        byId_.reserve(people.size());
        for (const VaultPerson& person : people) byId_.try_emplace(person.id, &person);
    }

    [[nodiscard]] std::vector<VaultPerson> namedBy(const Todo& todo) const {
        if (!todo.personIds) return {};
        std::vector<VaultPerson> named;
        std::unordered_set<const VaultPerson*> added;
        for (const std::string& id : *todo.personIds) {
            const auto person = byId_.find(id);
            if (person != byId_.end() && added.insert(person->second).second) named.push_back(*person->second);
        }
        return named;
    }

private:
    std::unordered_map<std::string_view, const VaultPerson*> byId_;
};

bool belongsTo(const Todo& todo, const IdSet& thoughts) { return todo.noteId && thoughts.contains(*todo.noteId); }

IdSet hiddenThoughts(const std::vector<Note>& notes) {
    IdSet hidden;
    for (const Note& note : notes) {
        if (!note.showsInFeed()) hidden.add(note.id);
    }
    return hidden;
}

void addCheckOns(const std::vector<Todo>& todos, const IdSet& hidden, const std::vector<VaultPerson>& people,
                 const std::vector<CalendarEvent>& events, const time::Calendar& calendar, const Window& window,
                 std::vector<LocalReminder>& out) {
    const PeopleIndex index(people);
    for (const Todo& todo : todos) {
        if (!todo.isActiveAwait() || !todo.followUpAt || !window.admits(*todo.followUpAt)) continue;
        if (belongsTo(todo, hidden)) continue;
        const AwaitTarget target = Awaits::target(todo, index.namedBy(todo), events);
        out.push_back(LocalReminder{
            .id = todo.id + std::string(LocalReminder::checkOnSuffix),
            .noteId = std::nullopt,
            .title = std::string(reminderTitle),
            .body = Awaits::checkOnReminderCopy(todo, target, *todo.followUpAt, calendar),
            .fireAt = *todo.followUpAt,
            .completable = false,
            .timeSensitive = true,
        });
    }
}

bool mayBeReminded(const Todo& todo) {
    const std::string& status = todo.status.rawValue();
    if (status != "open" && status != "proposed") return false;
    if (!todo.nudgeStatus) return true;
    return *todo.nudgeStatus != NudgeStatus::cancelled && *todo.nudgeStatus != NudgeStatus::sent;
}

std::string todoBody(const Todo& todo) {
    // A nudge text that is empty once trimmed, such as three spaces, counts as none, so the body
    // falls back to the title.
    if (todo.nudgeText) {
        std::string trimmed = text::trimSpacesAndLineEnds(*todo.nudgeText);
        if (!trimmed.empty()) return trimmed;
    }
    return todo.title;
}

void addTodos(const std::vector<Todo>& todos, const IdSet& hidden, const Window& window,
              std::vector<LocalReminder>& out) {
    for (const Todo& todo : todos) {
        if (todo.isAwait() || !mayBeReminded(todo) || belongsTo(todo, hidden)) continue;
        const std::optional<double> at = todo.nudgeAt ? todo.nudgeAt : todo.dueAt;
        if (!at || !window.admits(*at)) continue;
        const bool dateOnlyDue = !todo.nudgeAt && todo.dateOnly.value_or(false);
        out.push_back(LocalReminder{
            .id = todo.id,
            .noteId = todo.noteId,
            .title = std::string(reminderTitle),
            .body = todoBody(todo),
            .fireAt = *at,
            .completable = true,
            .timeSensitive = !dateOnlyDue,
        });
    }
}

void addThoughts(const std::vector<Note>& notes, const std::vector<Todo>& todos, const Window& window,
                 std::vector<LocalReminder>& out) {
    IdSet withTodos;
    for (const Todo& todo : todos) {
        if (todo.noteId) withTodos.add(*todo.noteId);
    }
    for (const Note& note : notes) {
        if (!note.showsInFeed() || !note.datedAt || !window.admits(*note.datedAt)) continue;
        if (withTodos.contains(note.id)) continue;
        out.push_back(LocalReminder{
            .id = note.id,
            .noteId = note.id,
            .title = std::string(reminderTitle),
            .body = note.title,
            .fireAt = *note.datedAt,
            .completable = false,
            .timeSensitive = false,
        });
    }
}

// Earliest first, equal times in the order given. Sorts (time, position)
// pairs and moves each reminder once, rather than moving whole reminders
// through a merge sort.
std::vector<LocalReminder> sortedByFireTime(std::vector<LocalReminder> reminders) {
    // The position is the second key, which keeps ties in input order: times 300, 100, 100 become
    // (300, 0), (100, 1), (100, 2) and sort to positions 1, 2, 0.
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(reminders.size());
    for (std::size_t i = 0; i < reminders.size(); ++i) order.emplace_back(reminders[i].fireAt, i);
    // Every fire time is finite (Window::admits), so pairs order strictly.
    std::ranges::sort(order);
    std::vector<LocalReminder> sorted;
    sorted.reserve(reminders.size());
    // Each position occurs once in the order, so no reminder is read after it has been moved from.
    for (const auto& [fireAt, i] : order) sorted.push_back(std::move(reminders[i]));
    return sorted;
}

}  // namespace

// With now at 1000000.9 the cut-off is 1000000 - 120000 = 880000, so a time of 880000 is left out
// and 880001 is kept.
std::vector<LocalReminder> plan(const std::vector<Note>& notes, const std::vector<Todo>& todos,
                                const std::vector<VaultPerson>& people, const std::vector<CalendarEvent>& events,
                                double now, const time::Calendar& calendar) {
    // Whole milliseconds first: a reminder due 119.9995 s ago is 120 s old.
    const Window window{std::trunc(now) - graceMs};
    const IdSet hidden = hiddenThoughts(notes);
    std::vector<LocalReminder> reminders;
    addCheckOns(todos, hidden, people, events, calendar, window, reminders);
    addTodos(todos, hidden, window, reminders);
    addThoughts(notes, todos, window, reminders);
    return sortedByFireTime(std::move(reminders));
}

}  // namespace vevu::LocalReminderPlanner
