/*
 * Switches one window into full screen and back, and tells an exit asked for here from one that
 * came from elsewhere. enter() follows the window handle's state changes, and stateChanged()
 * reports an exit only once full screen has been seen. leave() drops that connection before it
 * changes the window, so its own exit is not reported.
 */
#include "Vevu/screens/thought/header/FocusWindow.hpp"

#include <utility>

namespace vevu {

namespace {

bool showsFullScreen(const QWindow& handle) { return handle.windowStates().testFlag(Qt::WindowFullScreen); }

}  // namespace

FocusWindow::FocusWindow(std::function<void()> leftByItself, QObject* parent)
    : QObject(parent), leftByItself_(std::move(leftByItself)) {}

FocusWindow::~FocusWindow() { QObject::disconnect(watching_); }

void FocusWindow::enter(QWidget& window) {
    forget();
    window_ = &window;
    wasMaximized_ = window.isMaximized();
    // A window not shown yet has no handle; it is made now so that its
    // state can be followed.
    window.winId();
    watch(window.windowHandle());
    seenFullScreen_ = handle_ && showsFullScreen(*handle_);
    if (!seenFullScreen_) window.showFullScreen();
}

void FocusWindow::leave() {
    // Both values are copied first because forget() clears the fields they come from.
    const QPointer<QWidget> window = window_;
    const bool maximized = wasMaximized_;
    forget();
    if (window.isNull() || !window->isFullScreen()) return;
    if (maximized) {
        window->showMaximized();
    } else {
        window->showNormal();
    }
}

void FocusWindow::watch(QWindow* handle) {
    handle_ = handle;
    if (handle == nullptr) return;
    watching_ = connect(handle, &QWindow::windowStateChanged, this, [this] { stateChanged(); });
}

void FocusWindow::stateChanged() {
    if (handle_.isNull() || window_.isNull()) return;
    if (showsFullScreen(*handle_)) {
        seenFullScreen_ = true;
        return;
    }
    // A change before full screen was seen, such as a minimise, is no exit.
    if (!seenFullScreen_) return;
    // Forgotten before the callback runs, so a leave() called from it finds no window and does
    // nothing.
    forget();
    if (leftByItself_) leftByItself_();
}

void FocusWindow::forget() {
    QObject::disconnect(watching_);
    watching_ = {};
    window_ = nullptr;
    handle_ = nullptr;
    wasMaximized_ = false;
    seenFullScreen_ = false;
}

}  // namespace vevu
