// A connection to the session bus of the user's login session: emit signals,
// subscribe to them, call methods of other programs and export objects of
// our own. The notification centre (org.freedesktop.Notifications: Notify,
// CloseNotification, ActionInvoked, NotificationClosed) and the widget's
// voice wake-up both stand on it.
//
//     dbus::SessionBus bus(main);                       // or connectIfAvailable(main)
//     auto system = dbus::SessionBus::connectSystemBus(main);   // the system bus, or nullptr
//     bus.emitSignal({"/app/vevu", "app.vevu.ios", "startVoice", {}});
//
//     dbus::Registration closed = bus.subscribe(
//         {.sender = "org.freedesktop.Notifications", .path = "/org/freedesktop/Notifications",
//          .interface = "org.freedesktop.Notifications", .member = "NotificationClosed"},
//         [](const dbus::Signal& signal) { ... signal.arguments[0].as<std::uint32_t>() ... });
//
//     bus.call({.destination = "org.freedesktop.Notifications", .path = "/org/freedesktop/Notifications",
//               .interface = "org.freedesktop.Notifications", .member = "CloseNotification",
//               .arguments = {dbus::Value::uint32(id)}, .replySignature = "()"},
//              [](dbus::MethodReply reply) { if (!reply.ok()) ... });
//
// Threads: GDBus runs on a thread of this connection's own; every handler
// (signals, replies, incoming calls) runs on the main executor's thread, one
// at a time, in the order the bus delivered. Emitting, calling and
// subscribing may be done from any thread. Once the SessionBus is destroyed
// no handler runs again, even one already handed to the executor.
//
// Names, paths and signatures are checked before anything is sent: one the
// bus cannot carry throws BusError (invalidArgument). Nothing this layer
// logs names what a message carries.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dbus/BusError.hpp"
#include "platform/dbus/BusMessages.hpp"
#include "platform/dbus/MethodInvocation.hpp"
#include "platform/dbus/Registration.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu::dbus {

namespace detail {
struct BusCore;
}

class SessionBus {
public:
    // Connects to the login session's bus (DBUS_SESSION_BUS_ADDRESS, else the
    // one the system knows for the session). Throws BusError (unavailable).
    explicit SessionBus(exec::MainExecutor main);
    // Connects to the bus at this D-Bus address ("unix:path=/run/...").
    // Throws BusError (unavailable).
    SessionBus(exec::MainExecutor main, std::string_view address);
    // Sends what is still queued, ends every registration and closes the
    // connection. Call it on the main executor's thread.
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // The login session's bus, or nullptr when there is none (logged once):
    // for callers whose bus work is optional.
    [[nodiscard]] static std::unique_ptr<SessionBus> connectIfAvailable(exec::MainExecutor main);
    // The machine's system bus (DBUS_SYSTEM_BUS_ADDRESS, else the standard
    // socket), or nullptr when it is absent or refuses (logged once): for
    // observers of system services (sleep, power profile) that the app can
    // do without.
    [[nodiscard]] static std::unique_ptr<SessionBus> connectSystemBus(exec::MainExecutor main);

    // This connection's unique name on the bus (":1.42").
    [[nodiscard]] std::string uniqueName() const;
    // False once the bus went away; nothing is sent after that.
    [[nodiscard]] bool isConnected() const;

    // Broadcasts the signal to every subscriber; with a destination, sends it
    // to that connection alone. False when it could not be queued (the
    // connection is closed). Never waits for the bus.
    [[nodiscard]] bool emitSignal(const Signal& signal, std::string_view destination = {});

    // Calls `onSignal` for each matching signal from now on (see
    // SignalMatch for the sender check), until the registration ends.
    [[nodiscard]] Registration subscribe(const SignalMatch& match, SignalHandler onSignal);

    // Calls the method; `onReply` gets the reply or the failure exactly once,
    // unless the SessionBus is destroyed first. A closed connection fails
    // with disconnected, no reply in time with timedOut, the peer's error
    // with remote (its name kept).
    void call(const MethodCall& call, ReplyHandler onReply);

    // Exports an object at the path with the interfaces the introspection
    // XML describes ("<node><interface name='...'><method .../></interface>
    // </node>"); `onCall` answers each call of their methods. Calls whose
    // arguments do not match the declared signature are refused by the bus
    // layer before they reach the handler. Throws BusError (invalidArgument)
    // for XML that does not parse or declares no interface, and (failed)
    // when the path already exports one of them.
    [[nodiscard]] Registration exportObject(std::string_view path, std::string_view introspectionXml,
                                            MethodHandler onCall);

    // Asks the bus for a well-known name without queueing behind its owner;
    // true when this connection owns it now. Waits for the bus's answer.
    [[nodiscard]] bool requestName(std::string_view name);
    // Gives the name back; nothing happens when this connection does not
    // own it. Waits for the bus's answer.
    void releaseName(std::string_view name);

    // Waits until the bus has taken every subscription and export made
    // before the call, and the owners of the names they check are known:
    // a signal sent after settle() returns reaches them.
    void settle();

    // Waits until every message emitted or called so far is written to the
    // bus.
    void flush();

private:
    std::shared_ptr<detail::BusCore> core_;
};

}  // namespace vevu::dbus
