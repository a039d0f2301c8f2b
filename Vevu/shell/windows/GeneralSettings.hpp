// The menu-bar preference as read outside the settings window: whether the
// app keeps its tray item ("showMenuBarItem" in the app's settings, on
// unless a Boolean says otherwise). The General settings pane, which edits
// it, takes this place when it lands.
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
