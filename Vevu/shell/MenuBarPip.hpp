// The tray item's art, "MenuBarPip": the mascot in one colour on a clear
// ground, marked as a mask so that trays that recolour their icons (to
// their panel's text colour) can. The open variant, shown while the panel
// is up, fills the body: a tray icon has no highlighted state of its own.
#pragma once

#include <QIcon>

namespace vevu::MenuBarPip {

inline constexpr const char* accessibleName = "Vevu";

[[nodiscard]] QIcon icon(bool open);

}  // namespace vevu::MenuBarPip
