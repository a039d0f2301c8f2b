// The desktop's notification server (org.freedesktop.Notifications) on the
// session bus: show a notification, take one back, and hear which action the
// user chose and when a notification went away.
//
//     dbus::DesktopNotifications server(bus);
//     server.notify({.summary = "Call Ana", .actions = {{"default", "Open"}}}, [](std::optional<std::uint32_t> id) {});
//     dbus::Registration clicks = server.onActionInvoked([](std::uint32_t id, const std::string& action) { ... });
//
// Signals count only when they come from the connection that owns the
// server's name at the time (the session bus layer checks the sender), so no
// other program on the bus can speak for the server. Everything is answered
// on the bus's main executor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbus/Registration.hpp"
#include "platform/dbus/SessionBus.hpp"

namespace vevu::dbus {

struct DesktopNotification {
    enum class Urgency : std::uint8_t { low = 0, normal = 1, critical = 2 };

    std::string appName;
    // An icon name of the theme or a file URI; empty for none.
    std::string appIcon;
    std::string summary;
    std::string body;
    // Action keys and their labels; "default" is a click on the
    // notification itself.
    std::vector<std::pair<std::string, std::string>> actions;
    Urgency urgency = Urgency::normal;
    // A sound of the desktop's sound theme ("message-new-instant"); absent
    // for the server's own choice.
    std::optional<std::string> soundName;
    // Milliseconds; -1 for the server's default, 0 for never.
    std::int32_t expireTimeoutMs = -1;
};

// The body text as a server offering "body-markup" reads it back: "&", "<"
// and ">" as entities, everything else as it stands.
[[nodiscard]] std::string escapedBodyMarkup(std::string_view text);

class DesktopNotifications {
public:
    static constexpr std::string_view serviceName = "org.freedesktop.Notifications";
    static constexpr std::string_view objectPath = "/org/freedesktop/Notifications";
    static constexpr std::string_view interfaceName = "org.freedesktop.Notifications";

    // The bus must outlive this value and every registration it gives.
    explicit DesktopNotifications(SessionBus& bus) : bus_(&bus) {}

    // Shows the notification; `shown` gets the server's id for it, or
    // nothing when the server could not be reached or refused it (the
    // failure's kind is logged). The body is plain text: for a server that
    // reads bodies as markup it is escaped first, so a "<" or "&" the user
    // wrote is shown as written.
    void notify(const DesktopNotification& notification, std::function<void(std::optional<std::uint32_t> id)> shown);

    // Takes the notification with the server's id off the screen.
    void close(std::uint32_t id);

    // The user chose an action of a notification: its id and the action key.
    [[nodiscard]] Registration onActionInvoked(
        std::function<void(std::uint32_t id, const std::string& action)> handler);

    // A notification went away: its id and the reason (1 expired, 2
    // dismissed, 3 closed by a call, 4 other).
    [[nodiscard]] Registration onClosed(std::function<void(std::uint32_t id, std::uint32_t reason)> handler);

    // Waits until the subscriptions made so far are in place at the bus.
    void settle() { bus_->settle(); }

private:
    SessionBus* bus_;
};

}  // namespace vevu::dbus
