// Deleting people from a people screen: the model's delete, then, when it
// succeeded and the main window shows the page of one of them, back to the
// people list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Task.hpp"

namespace vevu {

// The answer is the failure's sentence, if any.
async::Task<std::optional<std::string>> deletePeople(AppModel& model, std::vector<std::string> ids);

}  // namespace vevu
