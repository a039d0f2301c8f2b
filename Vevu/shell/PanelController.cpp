#include "Vevu/shell/PanelController.hpp"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string>

#include "Vevu/shell/MenuBarPip.hpp"
#include "catalog/MentionCatalog.hpp"
#include "identity/CaptureHotkey.hpp"

namespace vevu {
namespace {

// A placement coordinate as a pixel: rounded, and held to a range no
// screen reaches so the conversion is always defined.
int pixelOf(double coordinate) {
    constexpr double limit = 1'000'000;
    if (!std::isfinite(coordinate)) return 0;
    return static_cast<int>(std::lround(std::clamp(coordinate, -limit, limit)));
}

bool holdsPoint(const QRect& area, QPoint point) { return !area.isEmpty() && area.contains(point); }

}  // namespace

PanelController::PanelController(AppModel& model, const Clock& clock, Options options)
    : model_(model), clock_(clock), options_(std::move(options)), panel_(std::make_unique<VevuPanel>()) {
    if (!options_.cursor) options_.cursor = [] { return QCursor::pos(); };
    if (!options_.trayAvailable) options_.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    VevuPanel::current = panel_.get();
    if (options_.content != nullptr) panel_->setContent(options_.content);
    panel_->installEventFilter(this);
    configureStatusItem();

    // Losing the activation stands in for a click elsewhere; the check runs
    // on a later turn, after the event that caused it.
    const auto later = [this] {
        QMetaObject::invokeMethod(
            this, [this] { handleOutsideClick(); }, Qt::QueuedConnection);
    };
    connect(panel_.get(), &VevuPanel::deactivated, this, later);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [later](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) later();
    });
    // Escape in any window of the app.
    qApp->installEventFilter(this);
}

PanelController::~PanelController() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
    panel_->removeEventFilter(this);
}

void PanelController::configureStatusItem() {
    statusItem_.setIcon(MenuBarPip::icon(false));
    statusItem_.setToolTip(QString::fromUtf8("Vevu (" + std::string(CaptureHotkey::label) + ")"));
    connect(&statusItem_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) statusItemClicked();
    });
}

bool PanelController::statusItemCountsAsShown() const { return statusItem_.isVisible() && options_.trayAvailable(); }

PanelPlacement::Desktop PanelController::desktop() const {
    PanelPlacement::Desktop desktop;
    const QRect button = statusItem_.geometry();
    if (!button.isEmpty()) desktop.trayButton = QRectF(button);
    desktop.trayShown = statusItemCountsAsShown();
    for (const QScreen* screen : QGuiApplication::screens()) {
        desktop.screens.push_back({QRectF(screen->geometry()), QRectF(screen->availableGeometry())});
    }
    desktop.cursor = QPointF(options_.cursor());
    return desktop;
}

std::optional<PanelPlacement::ButtonFrame> PanelController::statusButtonScreenFrame() const {
    const PanelPlacement::Desktop now = desktop();
    if (!now.trayButton) return std::nullopt;
    return PanelPlacement::usableButton(*now.trayButton, now.screens);
}

void PanelController::positionPanel() {
    const std::optional<QPointF> origin = PanelPlacement::origin(desktop(), QSizeF(VevuPanel::contentSize()));
    if (!origin) return;
    panel_->moveContentTo(QPoint(pixelOf(origin->x()), pixelOf(origin->y())));
}

void PanelController::show() {
    positionPanel();
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
    panel_->focusContent();
    model_.refreshOnActivate();
    refreshHighlight(true);
}

void PanelController::hide() { orderOut(); }

void PanelController::toggle() {
    if (deactivationHideAt_ && now() - *deactivationHideAt_ < trayClickGraceMillis) {
        deactivationHideAt_.reset();
        return;
    }
    deactivationHideAt_.reset();
    if (!panel_->isVisible()) {
        show();
    } else {
        hide();
    }
}

void PanelController::orderOut() {
    suppressedUntil = now() + suppressionMillis;
    panel_->hide();
    refreshHighlight(false);
}

void PanelController::refreshHighlight(bool flag) {
    // Tied to the controller: Qt drops the call once it is gone.
    QMetaObject::invokeMethod(
        this, [this, flag] { setHighlighted(flag && panel_->isVisible()); }, Qt::QueuedConnection);
}

void PanelController::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    statusItem_.setIcon(MenuBarPip::icon(on));
}

void PanelController::handleOutsideClick() {
    if (!panel_->isVisible()) return;
    // Shown and activated again since the activation went.
    if (panel_->isActiveWindow()) return;
    if (model_.holdsPanel.get()) return;
    // A hot key's grab took the keyboard for a moment; nothing was clicked.
    if (grabs_.grabbed()) return;
    const QPoint pointer = options_.cursor();
    if (holdsPoint(panel_->contentFrame(), pointer)) return;
    // A click on the tray button: its own toggle does the work.
    if (holdsPoint(statusItem_.geometry(), pointer)) return;
    orderOut();
    deactivationHideAt_ = now();
}

bool PanelController::handleKeyDown(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Escape) return false;
    return handleEscape(event);
}

bool PanelController::handleEscape(const QKeyEvent&) {
    if (!panel_->isVisible() || model_.holdsPanel.get()) return false;
    if (model_.showsMentionMenu()) {
        // Closes the menu of the token being typed; the panel stays.
        if (const auto token = MentionCatalog::token(model_.captureDraft.get(), model_.captureCursor.get())) {
            model_.setComposerMenuDismissed(AppModel::mentionTokenKey(*token));
        }
        return true;
    }
    if (model_.selectedNote()) {
        // The thought open in the panel's recent list goes back to the
        // list; the panel stays.
        model_.selectedNoteId.set(std::nullopt);
        return true;
    }
    orderOut();
    return true;
}

bool PanelController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_.get() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        refreshHighlight(true);
        return false;
    }
    if (event->type() == QEvent::KeyPress) return handleKeyDown(static_cast<const QKeyEvent&>(*event));
    return false;
}

}  // namespace vevu
