// The thought editor's state over the app model: how it reads a thought and
// how its saves run. A save is a task on the model's runtime that holds the
// model and the draft only, never the editor, so an editor destroyed right
// after its last edit still has that edit written.
#pragma once

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/thought/ThoughtEditorState.hpp"

namespace vevu {

// The thought among the vault's own (locked when its brain is shared), else
// among the shared brains' contents (always locked).
[[nodiscard]] ThoughtEditorState::Read thoughtEditorRead(const AppModel& model);

// Hands the draft to updateNote, the stored title or body standing in for
// the part the draft leaves out, and answers whether it was stored. The
// model outlives every save it runs.
[[nodiscard]] ThoughtEditorState::Write thoughtEditorWrite(AppModel& model);

}  // namespace vevu
