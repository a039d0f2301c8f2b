// How the todo editor's sections hand a change to the model: started on the
// model's runtime and returned at once. The todo id travels with the change,
// so a change started for one todo lands on that todo whatever the page
// shows by the time it runs; `done` (a settling picker's completion) is
// called once the model has answered, and may outlive the widget.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"

namespace vevu {

void sendTodoChange(AppModel& model, std::string todoId, TodoChange change, std::function<void()> done = {});
void sendTodoBrain(AppModel& model, std::string todoId, std::optional<std::string> brainId,
                   std::optional<std::vector<std::string>> tagIds);

// The vault is open: controls that write are enabled.
[[nodiscard]] bool vaultWritable(const AppModel& model);

}  // namespace vevu
