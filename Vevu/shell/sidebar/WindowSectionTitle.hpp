// The title of a main window section: the fixed lists by name, a brain,
// tag, person or shared brain by the record's name while the model holds
// it, and a plain word for a record that is gone.
#pragma once

#include <string>

#include "Vevu/model/state/WindowSection.hpp"

namespace vevu {

class AppModel;

// "Today", "Todos", "Awaits", "Stream", "Archived", "People"; the first
// brain's name ("Brain" without one), "#" and the first tag's name ("Tag"),
// the first person's name ("Person"), the shared brain's name ("Shared
// brain").
[[nodiscard]] std::string windowSectionTitle(const WindowSection& section, const AppModel& model);

}  // namespace vevu
