// The pages of the settings window, one per pane, as the window makes them
// (anew each time a pane is chosen): General, Brains & Tags, Todo
// Templates, Vault and Hosted MCP, each in its initial state.
//
//   views.settingsPage = settingsPages(model);
#pragma once

#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/shell/windows/WindowViews.hpp"
#include "forms/OneShotTimer.hpp"

namespace vevu {

class AppModel;

struct SettingsPageParts {
    ScreenSeams seams;
    // The templates pane's save waits.
    OneShotTimerFactory timers = makePreciseOneShotTimer;
};

// The model (and what the parts hold) must outlive every page made.
[[nodiscard]] WindowViews::SettingsPageMaker settingsPages(AppModel& model, SettingsPageParts parts);
// Over the desktop's seams and real timers.
[[nodiscard]] WindowViews::SettingsPageMaker settingsPages(AppModel& model);

}  // namespace vevu
