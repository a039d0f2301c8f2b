/*
 * Turns window and widget events into a single signal about visibility. The event filter never
 * judges by the event itself: it only queues a check, and the check reads the window's state
 * afresh and compares it with the last value delivered. Events that come in a burst share one
 * check.
 */
#include "kit/WindowVisibilityReader.hpp"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace vevu {

namespace {

// The events after which the window may be seen differently.
bool mayChangeVisibility(QEvent::Type type) {
    switch (type) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Expose:
        case QEvent::WindowStateChange:
        case QEvent::ParentChange:
        case QEvent::PlatformSurface: return true;
        default: return false;
    }
}

}  // namespace

// The first check is queued too, so the owner can connect to the signal before a starting value
// that proves wrong is corrected.
WindowVisibilityReader::WindowVisibilityReader(QWidget& watched, bool visible)
    : QObject(&watched), widget_(watched), visible_(visible) {
    watchChain();
    checkSoon();
}

WindowVisibilityReader::~WindowVisibilityReader() { unwatch(); }

bool WindowVisibilityReader::windowSeen(const QWidget& widget) {
    const QWidget* window = widget.window();
    if (!window->isVisible() || window->isMinimized()) return false;
    const QWindow* handle = window->windowHandle();
    // A window without a platform window yet has no handle and counts as unseen.
    return handle != nullptr && handle->isExposed();
}

bool WindowVisibilityReader::eventFilter(QObject* watched, QEvent* event) {
    if (mayChangeVisibility(event->type())) {
        // A widget moved to another parent, or a window that has just made
        // its platform window, changes what there is to watch.
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) watchChain();
        // A filter runs before the object handles its event, so the state read here could still be
        // the old one; the queued check reads it afterwards.
        checkSoon();
    }
    return QObject::eventFilter(watched, event);
}

void WindowVisibilityReader::watchChain() {
    unwatch();
    for (QWidget* widget = &widget_; widget != nullptr; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        filtered_.emplace_back(widget);
        if (widget->isWindow()) {
            if (QWindow* handle = widget->windowHandle()) {
                handle->installEventFilter(this);
                filtered_.emplace_back(handle);
            }
            // A window can have a parent widget of its own, such as a dialog's owner; stopping
            // here keeps that other window out of the watch.
            break;
        }
    }
}

void WindowVisibilityReader::unwatch() {
    for (const QPointer<QObject>& object : filtered_) {
        // The pointer reads null once its object is destroyed, so filters are removed only from
        // objects that still exist.
        if (object) object->removeEventFilter(this);
    }
    filtered_.clear();
}

void WindowVisibilityReader::checkSoon() {
    if (checkPending_) return;
    checkPending_ = true;
    QMetaObject::invokeMethod(this, &WindowVisibilityReader::deliver, Qt::QueuedConnection);
}

void WindowVisibilityReader::deliver() {
    // Cleared before the signal, so that an event caused by a slot can queue another check.
    checkPending_ = false;
    const bool seen = windowSeen(widget_);
    // A hide and a show within one turn end here without a signal.
    if (seen == visible_) return;
    visible_ = seen;
    emit visibleChanged(seen);
}

}  // namespace vevu
