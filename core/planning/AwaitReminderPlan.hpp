// What an await change means for the todo's reminders: its due nudge (the
// reminder of the due or needed-by date, `nudgeAt` with `ingestId` once
// posted) and its chase nudge (the reminder on the check-on date,
// `chaseIngestId` once posted). The plan only decides; the reminder side
// posts and withdraws the nudges, and the part of the plan that lives in the
// todo is applied with `applyingPlan`.
#pragma once

#include "model/Todo.hpp"

namespace vevu {

struct AwaitReminderPlan {
    enum class Chase {
        schedule,  // post, or post again, for the current check-on time
        cancel,    // withdraw the chase nudge that was posted
        none,      // leave it
    };

    bool cancelDue = false;   // the due nudge must go
    bool restoreDue = false;  // the due nudge comes back, at the due date
    Chase chase = Chase::none;

    bool operator==(const AwaitReminderPlan&) const = default;
};

namespace Awaits {

// The plan for a change from `before` to `after`. Becoming (or staying) an
// active await puts the due nudge aside and chases on the check-on time;
// leaving it withdraws a posted chase, and brings the due nudge back only
// for a todo open again with a nudge text and a due date still ahead.
[[nodiscard]] AwaitReminderPlan reminderPlan(const Todo& before, const Todo& after, double now);

// The todo with the plan's due-nudge part applied; a delivered nudge stays
// "sent" and `updatedAt` is not touched.
[[nodiscard]] Todo applyingPlan(const AwaitReminderPlan& plan, Todo todo);

}  // namespace Awaits

}  // namespace vevu
