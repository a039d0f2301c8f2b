// The hot key as a passive grab of the X server, on Qt's own connection:
// the key with its modifiers, on every root window, once for each
// combination of the lock modifiers. Presses reach the app through Qt's
// native event filter, one per press of the key (a held key's repeats are
// not presses). Ungrabbed when this goes.
//
// Works only while Qt runs on X11 (xcb): an X11 session, or XWayland when
// the app was started there on purpose.
//
// Main thread only; a QGuiApplication must exist while it lives.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/shell/hotkey/HeldKey.hpp"
#include "identity/CaptureHotkey.hpp"

namespace vevu {

class X11HotkeyGrab final : public QAbstractNativeEventFilter {
public:
    struct Grab {
        std::uint32_t root = 0;
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };

    // Whether Qt runs on an X server, so that a grab can be tried.
    [[nodiscard]] static bool available();

    // Grabs the key; `pressed` is called on the main thread, inside Qt's
    // event handling, once for each new press. Null when the grab is
    // refused: `refusal` then says why (another client holds the key, the
    // key is not on the keyboard, Qt does not run on X11), and nothing is
    // left grabbed.
    [[nodiscard]] static std::unique_ptr<X11HotkeyGrab> grab(HotkeyKey key, std::uint32_t modifiers,
                                                             std::function<void()> pressed, std::string& refusal);

    ~X11HotkeyGrab() override;
    X11HotkeyGrab(const X11HotkeyGrab&) = delete;
    X11HotkeyGrab& operator=(const X11HotkeyGrab&) = delete;

    // The grabs in force.
    [[nodiscard]] const std::vector<Grab>& grabs() const noexcept { return grabs_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11HotkeyGrab(void* connection, std::vector<Grab> grabs, std::uint16_t modifiers, std::uint16_t lockBits,
                  std::function<void()> pressed);

    void* connection_;  // Qt's xcb_connection_t, kept while Qt runs
    std::vector<Grab> grabs_;
    std::uint16_t modifiers_;
    std::uint16_t lockBits_;
    std::function<void()> pressed_;
    HeldKey held_;
};

}  // namespace vevu
