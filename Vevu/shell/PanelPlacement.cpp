/*
 * Picks one of two layouts for the panel and returns its top-left corner. The entry point first
 * tries the tray button, which usableButton must accept and tie to a screen by index. Failing
 * that, it takes the screen under the cursor. No state is kept, so a caller has to ask again when
 * the desktop changes.
 */
#include "Vevu/shell/PanelPlacement.hpp"

#include <algorithm>

namespace vevu::PanelPlacement {
namespace {

// QRectF::contains counts the right and bottom edges in; a point on the
// edge between two screens belongs to the one that starts there.
bool holds(const QRectF& area, QPointF point) {
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() && point.y() < area.bottom();
}

std::optional<std::size_t> screenHolding(const std::vector<ScreenArea>& screens, QPointF point) {
    for (std::size_t index = 0; index < screens.size(); ++index) {
        if (holds(screens[index].frame, point)) return index;
    }
    return std::nullopt;
}

QPointF underButton(const ButtonFrame& button, const ScreenArea& screen, QSizeF panel) {
    const QRectF& available = screen.available;
    double x = button.rect.center().x() - panel.width() / 2;
    double y = button.rect.bottom() + gap;
    if (y + panel.height() > available.bottom()) y = button.rect.top() - gap - panel.height();
    // Centring can push the panel past an edge: with an available area from 0 to 1920, a button
    // centred at 1900 gives x = 1690 for a 420 wide panel, and the two limits bring it to 1492.
    x = std::max(x, available.left() + gap);
    // Last, so that on a screen narrower than the panel the right edge wins.
    x = std::min(available.right() - panel.width() - gap, x);
    return {x, y};
}

QPointF atTopCentre(const ScreenArea& screen, QSizeF panel) {
    const QRectF& available = screen.available;
    return {available.center().x() - panel.width() / 2, available.top() + gap};
}

}  // namespace

std::optional<ButtonFrame> usableButton(const QRectF& button, const std::vector<ScreenArea>& screens) {
    if (button.isEmpty()) return std::nullopt;
    const std::optional<std::size_t> screen = screenHolding(screens, button.center());
    if (!screen) return std::nullopt;
    // Measured from the whole frame, since the available area may already leave out the bar that
    // holds the button.
    if (button.bottom() > screens[*screen].frame.top() + trayBandHeight) return std::nullopt;
    return ButtonFrame{button, *screen};
}

std::optional<QPointF> origin(const Desktop& desktop, QSizeF panel) {
    if (desktop.trayShown && desktop.trayButton) {
        if (const std::optional<ButtonFrame> button = usableButton(*desktop.trayButton, desktop.screens)) {
            return underButton(*button, desktop.screens[button->screen], panel);
        }
    }
    if (desktop.screens.empty()) return std::nullopt;
    // A cursor on no screen falls back to the first, which exists because the empty list has
    // returned above.
    const std::size_t screen = screenHolding(desktop.screens, desktop.cursor).value_or(0);
    return atTopCentre(desktop.screens[screen], panel);
}

}  // namespace vevu::PanelPlacement
