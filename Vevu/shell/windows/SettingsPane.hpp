// The panes of the settings window, in the order its row shows them, and
// how each is kept in the app's settings ("settingsPane" holds the raw
// value; anything else there means general).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vevu {

enum class SettingsPane { general, brains, templates, vault, mcp };

inline constexpr std::array allSettingsPanes{SettingsPane::general, SettingsPane::brains, SettingsPane::templates,
                                             SettingsPane::vault, SettingsPane::mcp};

// "general", "brains", "templates", "vault", "mcp".
[[nodiscard]] std::string_view rawValue(SettingsPane pane);
// The pane of exactly that raw value; none for any other text.
[[nodiscard]] std::optional<SettingsPane> settingsPaneNamed(std::string_view raw);
// The title of its segment: "General", "Brains & Tags", ...
[[nodiscard]] std::string_view settingsPaneTitle(SettingsPane pane);

}  // namespace vevu
