// What the main window's frame shows and does for the section on screen:
// the search prompt, which toolbar menus appear, and the steps of a new
// capture started from the toolbar. Plain rules over the model, so the
// toolbar, the split view and the tests share them.
#pragma once

#include <QString>

#include "Vevu/model/state/WindowSection.hpp"

namespace vevu {

class AppModel;

namespace window_rules {

// "Search todos" in the todos section, "Search" in every other.
[[nodiscard]] QString searchPrompt(const WindowSection& section);

// The templates menu belongs to the todos section only.
[[nodiscard]] bool showsTemplatesMenu(const WindowSection& section);

// The sort menu orders the notes of a brain, a tag, a person and the
// stream; a search shows its own order, so it goes while one is active.
[[nodiscard]] bool showsSortMenu(const WindowSection& section, bool searching);

// New Vevu: the search emptied, the open thought and todo closed, the
// fixed lists that show no composer (Today, Awaits, Archived) left for the
// stream, and the capture field asked for the keyboard focus.
void startNewCapture(AppModel& model);

}  // namespace window_rules
}  // namespace vevu
