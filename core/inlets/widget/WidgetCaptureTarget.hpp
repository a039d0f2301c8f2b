// The brain that widget captures go to, as the user chose it in the widget:
// a name in the shared settings, trimmed and never empty; absent when none
// was chosen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/SettingsStore.hpp"

namespace vevu::WidgetCaptureTarget {

inline constexpr std::string_view defaultsKey = "vevu.widgetBrainName";

// Trims the name of spaces and line ends; an absent or empty result removes
// the setting, any other is stored. Without settings nothing happens.
void save(const std::optional<std::string_view>& brainName, SettingsStore* defaults);

// The stored name; none when nothing (or no text) is stored, or without
// settings.
[[nodiscard]] std::optional<std::string> brainName(const SettingsStore* defaults);

}  // namespace vevu::WidgetCaptureTarget
