#include "reminders/LocalReminderPlanner.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/IdLookup.hpp"
#include "model/TipTapDoc.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/AwaitTexts.hpp"
#include "planning/NudgeStatus.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::LocalReminderPlanner {
namespace {

struct Window {
    double cutOff;

    // Strictly after the cut-off, with a whole second that fits 64 bits.
    [[nodiscard]] bool admits(double at) const { return at > cutOff && LocalReminder::wholeSeconds(at).has_value(); }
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
    for (const Todo& todo : todos) {
        if (!todo.isActiveAwait() || !todo.followUpAt || !window.admits(*todo.followUpAt)) continue;
        if (belongsTo(todo, hidden)) continue;
        const AwaitTarget target = Awaits::target(todo, people, events);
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

}  // namespace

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
    std::ranges::stable_sort(reminders, {}, &LocalReminder::fireAt);
    return reminders;
}

}  // namespace vevu::LocalReminderPlanner
