// The tray preference as the shell reads it: whether the app keeps its tray
// item ("showMenuBarItem" in the app's settings, on unless a Boolean says
// otherwise). The General settings pane that edits it lives with the
// screens (GeneralSettingsPane), above the shell; only this read stays here.
#pragma once

#include <string_view>

namespace vevu {

class SettingsStore;

struct GeneralSettings {
    static constexpr std::string_view showMenuBarItemKey = "showMenuBarItem";

    // The stored Boolean; true when the key is absent or holds another type.
    [[nodiscard]] static bool showsMenuBarItem(const SettingsStore& settings);
};

}  // namespace vevu
