// The main window's place and size between runs, kept in the app's settings
// under "VevuMainWindow" as [x, y, width, height] in logical pixels.
//
// A stored frame is used only when it is whole (four integers, a positive
// size) and overlaps a screen of this session: a frame left on a monitor
// that is gone would open the window where nobody sees it. Where the
// compositor places windows (Wayland) only the size is restored.
//
// Main thread only.
#pragma once

#include <QList>
#include <QRect>

#include <optional>
#include <string_view>

class QWidget;

namespace vevu {

class SettingsStore;

namespace MainWindowFrame {

inline constexpr std::string_view settingsKey = "VevuMainWindow";

// The stored frame when it overlaps one of the screens' available areas.
[[nodiscard]] std::optional<QRect> usable(const SettingsStore& settings, const QList<QRect>& screens);

// Gives the window the stored frame, when usable on the current screens; a
// frame smaller than the window's minimum size grows to it.
void restore(QWidget& window, const SettingsStore& settings);

// Stores the window's frame (the frame it returns to when maximised).
void save(const QWidget& window, SettingsStore& settings);

}  // namespace MainWindowFrame
}  // namespace vevu
