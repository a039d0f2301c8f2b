// Whether a keyboard grab has taken the keyboard focus from the app's
// windows, on X11: a global hot key's grab (while its key is down), or
// another program's. The window then loses the activation although
// nothing was clicked, so the panel must not take it for a click
// elsewhere. Reads the X server's focus events as Qt receives them; on
// other platforms nothing is ever grabbed.
//
// Main thread only; a QCoreApplication must exist while it lives.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>

namespace vevu {

class KeyboardGrabWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    KeyboardGrabWatch();
    ~KeyboardGrabWatch() override;
    KeyboardGrabWatch(const KeyboardGrabWatch&) = delete;
    KeyboardGrabWatch& operator=(const KeyboardGrabWatch&) = delete;

    // A grab took the focus and has not given it back yet. The end of a
    // grab counts from the next turn of the event loop on, so that the
    // steps the grab's own focus change queued still see it.
    [[nodiscard]] bool grabbed() const noexcept { return grabbed_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool grabbed_ = false;
    unsigned long long grabs_ = 0;  // grabs begun so far
};

}  // namespace vevu
