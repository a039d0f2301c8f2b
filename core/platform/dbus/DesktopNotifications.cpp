/*
 * Talks to the desktop's notification server through asynchronous bus calls and signal
 * subscriptions. Showing a notification takes two calls in sequence: the server's capabilities are
 * queried, and the reply handler then sends the notification, with its body escaped if the server
 * reads markup. The server's id arrives in a second reply and is what ties a notification to a
 * later close call or signal. Failed calls are logged by kind, without any text of the
 * notification.
 */
#include "platform/dbus/DesktopNotifications.hpp"

#include <string>

#include "platform/dbus/NotificationServerReadings.hpp"
#include "platform/log/Log.hpp"

namespace vevu::dbus {
namespace {

const log::Logger logger("notifications");

// The reply signature is handed to the bus layer, so a reply of another shape arrives as a failed
// one and the handlers need only test ok(). The time-out is left at MethodCall's default of 25
// seconds.
MethodCall serverCall(std::string_view member, std::vector<Value> arguments, std::string replySignature) {
    return {.destination = std::string(DesktopNotifications::serviceName),
            .path = std::string(DesktopNotifications::objectPath),
            .interface = std::string(DesktopNotifications::interfaceName),
            .member = std::string(member),
            .arguments = std::move(arguments),
            .replySignature = std::move(replySignature)};
}

SignalMatch serverSignal(std::string_view member) {
    return {.sender = std::string(DesktopNotifications::serviceName),
            .path = std::string(DesktopNotifications::objectPath),
            .interface = std::string(DesktopNotifications::interfaceName),
            .member = std::string(member)};
}

// The server expects one flat list in which keys and labels alternate: {"default", "Open"} and
// {"later", "Later"} become four strings in that order. No actions give an empty "as".
Value actionList(const DesktopNotification& notification) {
    std::vector<std::string> keysAndLabels;
    for (const auto& [key, label] : notification.actions) {
        keysAndLabels.push_back(key);
        keysAndLabels.push_back(label);
    }
    return Value::stringArray(keysAndLabels);
}

Value hints(const DesktopNotification& notification) {
    std::vector<std::pair<Value, Value>> entries;
    // The urgency has to travel as a byte inside a variant; normal becomes the byte 1. Sending it
    // as a wider integer would change its D-Bus type.
    entries.emplace_back(Value::string("urgency"),
                         Value::variant(Value::byte(static_cast<std::uint8_t>(notification.urgency))));
    if (notification.soundName) {
        entries.emplace_back(Value::string("sound-name"), Value::variant(Value::string(*notification.soundName)));
    }
    return Value::dictionary("s", "v", std::move(entries));
}

void send(SessionBus& bus, const DesktopNotification& notification,
          std::function<void(std::optional<std::uint32_t> id)> shown) {
    // The order and types are those of the server's Notify method and together form
    // "(susssasa{sv}i)". The 0 is the id of a notification to replace, and means none, so each
    // call shows a new one. Texts must be UTF-8 without NUL bytes, or Value::string throws before
    // anything is sent.
    std::vector<Value> arguments{Value::string(notification.appName),
                                 Value::uint32(0),
                                 Value::string(notification.appIcon),
                                 Value::string(notification.summary),
                                 Value::string(notification.body),
                                 actionList(notification),
                                 hints(notification),
                                 Value::int32(notification.expireTimeoutMs)};
    bus.call(serverCall("Notify", std::move(arguments), "(u)"), [shown = std::move(shown)](MethodReply reply) {
        std::optional<std::uint32_t> id;
        if (reply.ok()) {
            id = notifiedId(reply.values());
            if (!id) logger.error("a notification's id was not a number");
        } else {
            logger.error(std::string("a notification was not shown: ") + describe(reply.error()->kind()));
        }
        // Runs on success and on failure alike, with an empty id on failure, so the caller hears
        // of both. The test allows an empty function, which would throw if called.
        if (shown) shown(id);
    });
}

}  // namespace

// Goes through the text once, so the "&" of an inserted entity is not escaped again. An entity
// already in the input is treated as plain text and has its own "&" escaped. Working byte by byte
// suits UTF-8, where these three characters never occur inside a longer sequence.
std::string escapedBodyMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// The reply handler holds its own copies of the notification, the callback and the bus pointer,
// because the reply can come after this method has returned. The caller's notification need not
// live that long, but the bus must.
void DesktopNotifications::notify(const DesktopNotification& notification,
                                  std::function<void(std::optional<std::uint32_t> id)> shown) {
    // Asked each time: the server behind the name may have been replaced
    // since the last notification, and notifications are rare.
    bus_->call(serverCall("GetCapabilities", {}, "(as)"),
               [bus = bus_, notification, shown = std::move(shown)](const MethodReply& reply) {
                   // If the capabilities cannot be read, the notification is still sent, with its
                   // body unescaped.
                   if (!reply.ok() || !offersBodyMarkup(reply.values())) return send(*bus, notification, shown);
                   // The captured notification is const inside the handler, so the escaped body
                   // goes into a copy. The summary and the action labels stay as they are.
                   DesktopNotification escaped = notification;
                   escaped.body = escapedBodyMarkup(notification.body);
                   send(*bus, escaped, shown);
               });
}

// The caller gets no result: a failure, such as the server refusing the id, shows up only in the
// log.
void DesktopNotifications::close(std::uint32_t id) {
    bus_->call(serverCall("CloseNotification", {Value::uint32(id)}, "()"), [](const MethodReply& reply) {
        if (!reply.ok())
            logger.notice(std::string("a notification was not closed: ") + describe(reply.error()->kind()));
    });
}

// Nothing here filters by id, so the handler must compare the id with those it got from notify.
// Signals whose arguments cannot be read are dropped without a log entry. Unlike notify's
// callback, the handler is not tested and must not be empty.
Registration DesktopNotifications::onActionInvoked(
    std::function<void(std::uint32_t id, const std::string& action)> handler) {
    return bus_->subscribe(serverSignal("ActionInvoked"), [handler = std::move(handler)](const Signal& signal) {
        if (const auto invoked = readActionInvoked(signal.arguments)) handler(invoked->id, invoked->action);
    });
}

// Drops unreadable signals and leaves the id comparison to the handler, as onActionInvoked does.
Registration DesktopNotifications::onClosed(std::function<void(std::uint32_t id, std::uint32_t reason)> handler) {
    return bus_->subscribe(serverSignal("NotificationClosed"), [handler = std::move(handler)](const Signal& signal) {
        if (const auto closed = readNotificationClosed(signal.arguments)) handler(closed->id, closed->reason);
    });
}

}  // namespace vevu::dbus
