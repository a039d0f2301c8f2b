// The screens the app's windows show: the main window's columns and the
// sidebar's brain and tag editors.
#pragma once

#include "Vevu/shell/windows/WindowViews.hpp"

namespace vevu {

class AppModel;

[[nodiscard]] WindowViews appWindowViews(AppModel& model);

}  // namespace vevu
