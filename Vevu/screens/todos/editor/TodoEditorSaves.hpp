// The todo editor's state over the app model: how it reads a todo and how
// its saves run. A save is a task on the model's runtime that holds the
// model and the captured values only, never the page, so a page destroyed
// right after its last edit still has that edit written.
#pragma once

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/editor/TodoEditorState.hpp"

namespace vevu {

// The todo's title and stored checklist (none stored: empty).
[[nodiscard]] TodoEditorState::Read todoEditorRead(const AppModel& model);

// Writes the title when it differs from the stored one (updateTodo with
// the title alone), then the checklist (editTodo), and answers whether
// each was stored. The model outlives every save it runs.
[[nodiscard]] TodoEditorState::Write todoEditorWrite(AppModel& model);

}  // namespace vevu
