// Completing a todo, and the next occurrence a repeating todo leaves behind.
#include <cmath>
#include <utility>

#include "model/VevuIds.hpp"
#include "parsing/ReminderCopy.hpp"
#include "planning/Awaits.hpp"
#include "planning/NudgeStatus.hpp"
#include "planning/RepeatSchedule.hpp"
#include "planning/TodoMeta.hpp"
#include "writes/VaultEdits.hpp"

namespace vevu::VaultEdits {

namespace {

bool isClosed(const Todo& todo) {
    const std::string& status = todo.status.rawValue();
    return status == TodoStatus::done().rawValue() || status == TodoStatus::dismissed().rawValue();
}

Todo completed(Todo todo, double now) {
    todo.status = TodoStatus::done();
    todo.completedAt = now;
    todo.updatedAt = now;
    todo.nudgeStatus = NudgeStatus::cancelledUnlessSent(todo.nudgeStatus);
    return todo;
}

// The rule's next day after today; a timed todo keeps its time of day.
std::optional<double> nextDue(const Todo& todo, const RepeatRule& rule, double now, const time::Calendar& calendar) {
    const std::optional<double> next =
        RepeatSchedule::nextDue(todo.dueAt.value_or(now), rule, now, todo.createdAt, calendar);
    if (!next || !todo.dueAt || todo.dateOnly == true) return next;
    return TodoMeta::keepingTime(*todo.dueAt, *next, calendar);
}

// The nudge keeps its distance in calendar days from the due: one set for
// the day before stays on the day before, across clock changes too.
double movedNudgeAt(const Todo& todo, double nextDueAt, const time::Calendar& calendar) {
    // Without both times there is no distance to keep, so the nudge falls on the new due time
    // itself. Otherwise due the 10th, nudge the 9th at 09:00 and next due the 17th give 7 days,
    // and the nudge moves to the 16th at 09:00.
    if (!todo.nudgeAt || !todo.dueAt) return nextDueAt;
    const std::int64_t days = calendar.daysBetween(*todo.dueAt, nextDueAt).value_or(0);
    const std::optional<double> moved = calendar.addingDays(days, *todo.nudgeAt);
    return moved ? std::trunc(*moved) : nextDueAt;
}

bool carriesNudge(const Todo& todo, bool noteArchived) {
    // A sent nudge still counts, since the next occurrence needs its own. One that was cancelled,
    // or whose thought is archived, is not brought back.
    return todo.nudgeStatus != NudgeStatus::cancelled && !noteArchived && (todo.nudgeText || todo.nudgeAt);
}

Todo nextOccurrence(const Todo& todo, const RepeatRule& rule, double dueAt, bool noteArchived, double now,
                    const time::Calendar& calendar) {
    Todo next;
    next.id = VevuIds::newId("todo");
    next.title = todo.title;
    next.noteId = todo.noteId;
    next.brainId = todo.brainId;
    next.tagIds = todo.tagIds.value_or(std::vector<std::string>{});
    next.status = TodoStatus::open();
    next.dueAt = dueAt;
    next.recurrence = rule.recurrence();
    next.repeatRule = rule.raw();
    if (todo.dateOnly == true) next.dateOnly = true;
    next.createdAt = now;
    next.updatedAt = now;
    if (carriesNudge(todo, noteArchived)) {
        next.nudgeText = todo.nudgeText ? *todo.nudgeText : ReminderCopy::make(todo.title, now, calendar);
        next.nudgeAt = movedNudgeAt(todo, dueAt, calendar);
        next.nudgeChannel = todo.nudgeChannel;
        next.nudgeTo = todo.nudgeTo;
        next.nudgeStatus = std::string(NudgeStatus::pending);
    }
    return next;
}

}  // namespace

Completion completeTodo(const Todo& todo, bool noteArchived, double now, const time::Calendar& calendar) {
    if (isClosed(todo)) return {todo, std::nullopt};
    const double stamp = std::trunc(now);
    // An await ends through Awaits and never reaches the repeat rule. One no longer active comes
    // back as it was.
    if (todo.isAwait()) return {todo.isActiveAwait() ? Awaits::gotIt(todo, stamp) : todo, std::nullopt};

    Completion completion{completed(todo, stamp), std::nullopt};
    const RepeatRule rule = RepeatRule::of(todo);
    if (!rule.makesNextCopy()) return completion;
    if (const std::optional<double> dueAt = nextDue(todo, rule, stamp, calendar)) {
        completion.next = nextOccurrence(todo, rule, *dueAt, noteArchived, stamp, calendar);
    }
    return completion;
}

std::optional<double> nextDueAt(double previousDue, TodoRecurrence recurrence, double now,
                                const time::Calendar& calendar) {
    // Answered before a rule is built, so "no repeat" never reaches the schedule. No creation time
    // is known here, hence the empty argument below.
    if (recurrence == TodoRecurrence::none) return std::nullopt;
    return RepeatSchedule::nextDue(previousDue, RepeatRule::legacy(recurrence), now, std::nullopt, calendar);
}

}  // namespace vevu::VaultEdits
