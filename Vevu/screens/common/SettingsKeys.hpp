// The keys under which the screens keep their choices on this computer, in
// the model's SettingsStore. A stored text is read exactly: "open" is not
// "Open", and any text a screen does not know, or a value of another type,
// reads as the default.
#pragma once

#include <string_view>

namespace vevu::settings_keys {

// The settings window's pane: "general", "brains", "templates", "vault" or
// "mcp"; anything else is general.
inline constexpr std::string_view settingsPane = "settingsPane";
// The todos column's filter: "Open", "Proposed" or "Done"; anything else is
// "Open".
inline constexpr std::string_view todosFilter = "todosFilter";
// The awaits column's filter: "Active" or "History"; anything else is
// "Active".
inline constexpr std::string_view awaitsFilter = "awaitsFilter";
// Whether the system tray shows the app's item, a boolean; unset is on (the
// shell's GeneralSettings reads it).
inline constexpr std::string_view showMenuBarItem = "showMenuBarItem";

}  // namespace vevu::settings_keys
