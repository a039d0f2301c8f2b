#include "Vevu/app/PanelPermissionHooks.hpp"

#include <QPointer>
#include <QRect>

#include <optional>

#include "Vevu/shell/VevuPanel.hpp"

namespace vevu {

speech::PanelHooks panelPermissionHooks(PanelController& controller, const Clock& clock) {
    QPointer<PanelController> weakController(&controller);
    speech::PanelHooks hooks;
    hooks.frame = []() -> std::optional<speech::WindowFrame> {
        if (!VevuPanel::current) return std::nullopt;
        const QRect frame = VevuPanel::current->contentFrame();
        return speech::WindowFrame{frame.x(), frame.y(), frame.width(), frame.height()};
    };
    hooks.suppressFor = [&clock](double seconds) {
        PanelController::suppressedUntil = clock.nowMillis() + seconds * 1000;
    };
    // Not the controller's hide: that would shorten the suppression the
    // prompt has just set to the hide's own half second.
    hooks.hide = [] {
        if (VevuPanel::current) VevuPanel::current->hide();
    };
    hooks.bringToFront = [weakController] {
        if (weakController) weakController->show();
    };
    return hooks;
}

}  // namespace vevu
