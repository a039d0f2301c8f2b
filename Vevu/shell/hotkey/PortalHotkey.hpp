// The hot key through the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts): a session of the app's own
// holding one shortcut, "capture", whose Activated signals are the
// presses. The desktop keeps the binding; the app asks for its preferred
// trigger only when the portal does not know the shortcut yet, since some
// desktops ask the user to confirm every binding request.
//
// The steps, each answered by a Response signal on a request object whose
// path is worked out and listened to before the call (the answer may come
// before the call's own reply):
//   Introspect     the portal must declare GlobalShortcuts (the desktop's
//                  backend provides it or not; the desktop's name says
//                  nothing)
//   Register       the app id, where the portal offers the host registry
//   CreateSession, ListShortcuts, BindShortcuts (when "capture" is unbound)
//
// Every handler runs on the bus's main executor. The events are called
// from those handlers: the owner must not destroy this from inside one.
// Destroying it closes the session and ends every subscription.
#pragma once

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "identity/CaptureHotkey.hpp"
#include "platform/dbus/SessionBus.hpp"

namespace vevu {

class PortalHotkey {
public:
    struct Events {
        // The shortcut is in place: presses will come.
        std::function<void()> bound;
        // Before `bound`: the portal cannot give the shortcut (why, in a
        // fixed text). Nothing else is called after it.
        std::function<void(std::string_view reason)> refused;
        // A new press (a held shortcut is one press).
        std::function<void()> pressed;
        // After `bound`: the session is gone (the portal closed it, or the
        // portal or the bus went away). Nothing else is called after it.
        std::function<void(std::string_view reason)> lost;
    };

    // The entries of an options dictionary (a{sv}), keys literal.
    using OptionEntries = std::vector<std::pair<std::string_view, dbus::Value>>;

    // The app id the portal's host registry is given.
    static constexpr std::string_view appId = "vevu";
    static constexpr std::string_view shortcutId = "capture";

    // `patience` bounds the steps up to the binding (the binding itself may
    // wait on the user's confirmation for as long as it takes).
    PortalHotkey(std::unique_ptr<dbus::SessionBus> bus, HotkeyKey key, std::uint32_t modifiers, Events events,
                 std::chrono::milliseconds patience);
    ~PortalHotkey();
    PortalHotkey(const PortalHotkey&) = delete;
    PortalHotkey& operator=(const PortalHotkey&) = delete;

    // Starts the steps; events follow.
    void start();

    // False once the bus connection is gone.
    [[nodiscard]] bool connected() const { return bus_->isConnected(); }

private:
    using ResponseHandler = std::function<void(std::uint32_t code, const dbus::Value& results)>;

    void introspect();
    void learnOwner(bool registerAppFirst);
    void watchPortalOwner();
    void registerApp();
    void createSession();
    void listShortcuts();
    void bindShortcut();
    void watchSession();
    // One portal request: listens on the predicted request path, calls, and
    // hands the Response's code and results on.
    void request(std::string_view member, std::vector<dbus::Value> arguments, OptionEntries extraOptions,
                 ResponseHandler onResponse);
    [[nodiscard]] dbus::MethodCall portalCall(std::string_view interface, std::string_view member,
                                              std::vector<dbus::Value> arguments) const;
    void refuse(std::string_view reason);
    void lose(std::string_view reason);
    void activated(const dbus::Signal& signal, bool down);
    [[nodiscard]] bool isOurs(const dbus::Signal& signal) const;

    std::unique_ptr<dbus::SessionBus> bus_;
    HotkeyKey key_;
    std::uint32_t modifiers_;
    Events events_;
    QTimer patience_;
    std::string portalOwner_;  // the portal's unique name
    std::string sessionHandle_;
    enum class Stage { idle, binding, bound, ended } stage_ = Stage::idle;
    bool held_ = false;
    // Subscriptions: ended before the bus goes.
    dbus::Registration response_;
    dbus::Registration returnedResponse_;
    dbus::Registration activated_;
    dbus::Registration deactivated_;
    dbus::Registration closed_;
    dbus::Registration ownerChanged_;
};

}  // namespace vevu
