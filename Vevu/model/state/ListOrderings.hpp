// The fixed orders of three lists the model builds, so that every screen
// shows them alike and reminders reach the desktop in time order. Each is a
// stable ascending sort: elements with equal keys keep the order the list
// was built in.
#pragma once

#include <vector>

#include "model/Todo.hpp"
#include "reminders/LocalReminder.hpp"
#include "shared/SharedBrainContents.hpp"

namespace vevu {

// Opened shared brains by name, compared as the user's locale does without
// case; a brain moves before another only when its name compares strictly
// before.
[[nodiscard]] std::vector<SharedBrainContents> orderSharedBrains(std::vector<SharedBrainContents> brains);
// Planned reminders by fire time, earliest first.
[[nodiscard]] std::vector<LocalReminder> orderPlannedReminders(std::vector<LocalReminder> plan);
// A thought's linked todos by creation time, oldest first.
[[nodiscard]] std::vector<Todo> orderLinkedTodos(std::vector<Todo> todos);

}  // namespace vevu
