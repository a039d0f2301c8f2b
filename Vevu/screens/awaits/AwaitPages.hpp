// The await pages the todo editor hands over to: the await's own page once
// its todo is an await, and the wait-on sheet of "Waiting on…", whose
// "Start waiting" turns the todo into an await marked as just started.
// Every screen that makes a TodoEditor passes its parts through here.
//
//   auto* editor = new TodoEditor(model, id, back, withAwaitPages(model, parts), parent);
#pragma once

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "planning/WaitOnInput.hpp"

namespace vevu {

[[nodiscard]] TodoScreenParts withAwaitPages(AppModel& model, TodoScreenParts parts);

// What "Start waiting" does: marks the todo as just started, turns it into
// an await with the input when it can still become one (as the vault
// holds it in the write's turn), and keeps the mark only while it is an
// active await.
async::Task<> startWaiting(AppModel& model, std::string todoId, WaitOnInput input);

}  // namespace vevu
