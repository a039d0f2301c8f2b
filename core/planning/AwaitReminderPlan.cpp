#include "planning/AwaitReminderPlan.hpp"

#include <string>
#include <utility>

#include "planning/NudgeStatus.hpp"

namespace vevu::Awaits {

namespace {

using Chase = AwaitReminderPlan::Chase;

Chase withdrawingPostedChase(const Todo& before) { return before.chaseIngestId ? Chase::cancel : Chase::none; }

// The due nudge of a todo open again, when it still has something to say
// and its date is ahead.
bool restoresDue(const Todo& after, double now) {
    // A missing due date counts as 0, which is never ahead of a present-day `now`.
    return after.status.rawValue() == TodoStatus::open().rawValue() && after.nudgeText && !after.nudgeText->empty() &&
           after.dueAt.value_or(0) > now;
}

}  // namespace

AwaitReminderPlan reminderPlan(const Todo& before, const Todo& after, double now) {
    AwaitReminderPlan plan;
    if (after.isActiveAwait()) {
        // Only the change into an active await cancels; one that was active already keeps the
        // nudge of its needed-by date.
        plan.cancelDue = !before.isActiveAwait() && (before.nudgeAt || before.ingestId);
        plan.chase = after.followUpAt ? Chase::schedule : withdrawingPostedChase(before);
    } else if (before.isActiveAwait()) {
        plan.restoreDue = restoresDue(after, now);
        plan.chase = withdrawingPostedChase(before);
    }
    return plan;
}

Todo applyingPlan(const AwaitReminderPlan& plan, Todo todo) {
    if (plan.cancelDue) todo.nudgeStatus = NudgeStatus::cancelledUnlessSent(todo.nudgeStatus);
    if (plan.restoreDue) {
        todo.nudgeAt = todo.dueAt;
        todo.nudgeStatus = std::string(NudgeStatus::pending);
    }
    return todo;
}

}  // namespace vevu::Awaits
