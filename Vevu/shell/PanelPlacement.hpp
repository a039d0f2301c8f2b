// Where the capture panel goes, as a pure function of the desktop: the
// tray button's rectangle (when the tray gives one), the screens, the
// cursor and the panel's size. Logical pixels, y growing downwards, as Qt
// reports them on X11; on Wayland the compositor places the window and
// this only says where we would.
//
// Under a usable tray button the panel hangs 8 pixels below it, centred on
// it and kept 8 pixels inside its screen's available area, or sits 8
// pixels above it when there is no room below. A button that is empty, off
// every screen, or lower than the top 60 pixels of its screen is no usable
// button (a tray at the bottom of the screen, a StatusNotifierItem tray,
// which gives no rectangle): the panel is then centred at the top of the
// screen under the cursor.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstddef>
#include <optional>
#include <vector>

namespace vevu::PanelPlacement {

inline constexpr double gap = 8;              // between button and panel, and to the screen's edges
inline constexpr double trayBandHeight = 60;  // the top of a screen that counts as the tray's bar

struct ScreenArea {
    QRectF frame;      // the whole screen
    QRectF available;  // without the desktop's panels and docks
};

// A usable tray button and the screen it lies on.
struct ButtonFrame {
    QRectF rect;
    std::size_t screen = 0;  // index into the screens given
};

struct Desktop {
    std::optional<QRectF> trayButton;  // none where the tray gives no rectangle
    bool trayShown = false;            // the tray item is visible and a tray host shows it
    std::vector<ScreenArea> screens;   // in the system's order, the primary first
    QPointF cursor;
};

// The button when it is usable: not empty, its centre on one of the
// screens, its bottom edge within the top band of that screen.
[[nodiscard]] std::optional<ButtonFrame> usableButton(const QRectF& button, const std::vector<ScreenArea>& screens);

// The top-left corner of a panel of this size; none when there is no
// screen at all (the panel then stays where it is).
[[nodiscard]] std::optional<QPointF> origin(const Desktop& desktop, QSizeF panel);

}  // namespace vevu::PanelPlacement
