// Applying a todo editor's patch, with the nudge kept in step with the due.
#include <cmath>
#include <utility>

#include "parsing/ReminderCopy.hpp"
#include "planning/NudgeStatus.hpp"
#include "planning/TodoMeta.hpp"
#include "platform/text/Trim.hpp"
#include "writes/VaultEdits.hpp"

namespace vevu::VaultEdits {

namespace {

// What the nudge wording and the due checks read besides the todo.
struct Patch {
    double now;
    const time::Calendar& calendar;
};

void armNudge(Todo& todo, double at, const Patch& patch) {
    todo.nudgeAt = at;
    if (!todo.nudgeText || todo.nudgeText->empty()) {
        todo.nudgeText = ReminderCopy::make(todo.title, patch.now, patch.calendar);
    }
}

void applyTitle(Todo& todo, const std::optional<std::string>& title) {
    if (!title) return;
    std::string trimmed = text::trimSpacesAndLineEnds(*title);
    if (!trimmed.empty()) todo.title = std::move(trimmed);
}

// False when the change cannot apply to this todo.
bool applyDue(Todo& todo, const TodoChange::Due& due, const Patch& patch) {
    using Due = TodoChange::Due;
    if (std::holds_alternative<Due::Clear>(due.value)) {
        todo.dueAt.reset();
        todo.dateOnly.reset();
        todo.nudgeAt.reset();
        return true;
    }
    if (const auto* at = std::get_if<Due::At>(&due.value)) {
        todo.dueAt = at->ms;
        todo.dateOnly = at->dateOnly;
    } else if (const auto* day = std::get_if<Due::Day>(&due.value)) {
        if (!todo.dueAt) return false;
        todo.dueAt = TodoMeta::keepingTime(*todo.dueAt, day->ms, patch.calendar);
        todo.dateOnly = todo.dateOnly.value_or(false);
    } else {
        const auto& newTime = std::get<Due::Time>(due.value);
        if (!todo.dueAt || todo.dateOnly == true) return false;
        todo.dueAt = TodoMeta::keepingTime(std::trunc(newTime.ms), *todo.dueAt, patch.calendar);
        todo.dateOnly = false;
    }
    if (*todo.dueAt > patch.now) {
        armNudge(todo, *todo.dueAt, patch);
    } else {
        todo.nudgeAt.reset();
    }
    return true;
}

// A nudge that is armed and neither sent nor cancelled.
bool hasLiveNudge(const Todo& todo) {
    return todo.nudgeAt && todo.nudgeStatus != NudgeStatus::cancelled && todo.nudgeStatus != NudgeStatus::sent;
}

bool applyReminder(Todo& todo, const Todo& before, const TodoChange::Reminder& reminder, const Patch& patch) {
    using Reminder = TodoChange::Reminder;
    if (std::holds_alternative<Reminder::Off>(reminder.value)) {
        todo.nudgeAt.reset();
        return true;
    }
    if (const auto* move = std::get_if<Reminder::Move>(&reminder.value)) {
        if (!hasLiveNudge(before)) return false;
        armNudge(todo, move->ms, patch);
        return true;
    }
    armNudge(todo, std::get<Reminder::At>(reminder.value).ms, patch);
    return true;
}

// The anchor of a repeat chosen in the editor: the due, else the creation.
double repeatAnchor(const Todo& todo) { return todo.dueAt.value_or(todo.createdAt); }

// An older fixed choice is stored as a rule as well, so that every client
// reads the same cadence. The older "custom" is a cadence of its own (every
// other week on Monday and Thursday); the rule written for it spells that
// cadence out, since a "custom" rule without its members reads as every day.
void applyRecurrence(Todo& todo, TodoRecurrence recurrence) {
    todo.recurrence = recurrence;
    if (recurrence == TodoRecurrence::none) {
        todo.repeatRule.reset();
        return;
    }
    todo.repeatRule = RepeatRule::json(RepeatRule::legacy(recurrence).kind(), repeatAnchor(todo));
}

void applyRepeatRule(Todo& todo, const RepeatRule& given) {
    const RepeatRule::Kind& kind = given.kind();
    if (std::holds_alternative<RepeatRule::None>(kind) || std::holds_alternative<RepeatRule::Unknown>(kind)) {
        todo.repeatRule.reset();
        todo.recurrence = TodoRecurrence::none;
        return;
    }
    const RepeatRule rebuilt(kind, repeatAnchor(todo));
    todo.repeatRule = rebuilt.raw();
    todo.recurrence = rebuilt.recurrence();
}

// Only a patch that touched the due, the reminder or the channel decides
// the nudge's status.
void settleNudgeStatus(Todo& todo, const Todo& before, const TodoChange& change) {
    if (!change.due && !change.reminder && !change.channel) return;
    if (!todo.nudgeAt) {
        const bool turnedOff =
            change.reminder && std::holds_alternative<TodoChange::Reminder::Off>(change.reminder->value);
        if (turnedOff || before.nudgeStatus) todo.nudgeStatus = std::string(NudgeStatus::cancelled);
    } else if (todo.nudgeText && !todo.nudgeText->empty()) {
        todo.nudgeStatus = std::string(NudgeStatus::pending);
    }
}

}  // namespace

Todo updateTodo(Todo todo, const TodoChange& change, double now, const time::Calendar& calendar) {
    const Patch patch{std::trunc(now), calendar};
    Todo edited = todo;
    applyTitle(edited, change.title);
    if (change.due && !applyDue(edited, *change.due, patch)) return todo;
    if (change.reminder && !applyReminder(edited, todo, *change.reminder, patch)) return todo;
    if (change.channel) {
        edited.nudgeChannel = change.channel;
        edited.nudgeTo = change.channelTo;
    }
    if (change.repeatRule) {
        applyRepeatRule(edited, *change.repeatRule);
    } else if (change.recurrence) {
        applyRecurrence(edited, *change.recurrence);
    }
    settleNudgeStatus(edited, todo, change);
    edited.updatedAt = patch.now;
    return edited;
}

}  // namespace vevu::VaultEdits
