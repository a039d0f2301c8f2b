// The system-wide capture shortcut (CaptureHotkey: Ctrl+Alt+Space). Each
// press calls `onPress` on the main thread, on a later turn of the event
// loop than the one that received it, never inside the desktop's callback.
//
// registerHotkey() picks the first way the desktop offers, in this order:
//   portal   the desktop portal's global shortcuts (KDE Plasma; newer
//            GNOME), when the portal declares that interface
//   x11Grab  a key grab on the X server, when the app runs on X11
//   command  neither: the user binds `vevu --capture` in the desktop's own
//            shortcut settings, and the running app gets those presses
//            through commandPressed()
// A way that fails is torn down before the next is tried, and the reason is
// logged in one line; the way chosen is logged once. The user sees nothing
// of a failure: the command always works.
//
// When the portal's session ends (the portal closed it, the portal or the
// bus restarted), the centre falls back to the command and registers once
// more on the next press of the command or the next activation of the app:
// once per loss, never in a loop.
//
//     HotkeyCenter hotkey;
//     hotkey.onPress = [&panel] { panel.toggle(); };
//     hotkey.registerHotkey();
//
// Main thread only; a QCoreApplication must exist while it lives (a
// QGuiApplication on xcb for the X11 grab).
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/dbus/SessionBus.hpp"

namespace vevu {

class PortalHotkey;
class X11HotkeyGrab;

class HotkeyCenter final : public QObject {
    Q_OBJECT
public:
    enum class Backend {
        none,     // not registered yet, or still choosing
        portal,   // the desktop portal's global shortcuts
        x11Grab,  // a key grab on the X server
        command,  // only `vevu --capture`, bound by the user
    };

    struct Options {
        // The session bus the portal is reached on: the login session's
        // when empty; a null result means there is none.
        std::function<std::unique_ptr<dbus::SessionBus>()> connectBus;
        // How long the portal may take to say whether it gives the shortcut
        // (not counting the user's confirmation of the binding).
        std::chrono::milliseconds portalPatience{20'000};
    };

    explicit HotkeyCenter(Options options);
    HotkeyCenter() : HotkeyCenter(Options{}) {}
    ~HotkeyCenter() override;
    HotkeyCenter(const HotkeyCenter&) = delete;
    HotkeyCenter& operator=(const HotkeyCenter&) = delete;

    // What a press does; may be replaced at any time. Unset: a press does
    // nothing.
    std::function<void()> onPress;

    // Chooses the way and registers the shortcut. Does nothing once
    // registered or while choosing.
    void registerHotkey();

    // A press handed over by `vevu --capture` from another process: one
    // press, whichever way is registered. After a lost portal session it
    // also registers once more.
    void commandPressed();

    // The way presses come now; none until the choice is made.
    [[nodiscard]] Backend backend() const noexcept { return backend_; }

signals:
    // The way presses come has changed (the choice is made, or a portal
    // session was lost).
    void backendChanged();

private:
    enum class State { unregistered, choosing, registered };

    void tryPortal();
    void tryGrab();
    void choose(Backend backend);
    void portalLost(std::string_view reason);
    // Registers once more when the portal's session was lost since.
    void registerAgainIfLost();
    // Hands a press to the next turn of the event loop.
    void pressArrived();

    Options options_;
    State state_ = State::unregistered;
    Backend backend_ = Backend::none;
    bool registerAgain_ = false;
    std::unique_ptr<PortalHotkey> portal_;
    std::unique_ptr<X11HotkeyGrab> grab_;
};

// "portal", "X11 key grab", "command", "none".
[[nodiscard]] std::string_view describe(HotkeyCenter::Backend backend) noexcept;

}  // namespace vevu
