// What the desktop's notification server says, read from the values the bus
// delivered: the replies to GetCapabilities and Notify, and the
// ActionInvoked and NotificationClosed signals. The server is another
// program, so each reading takes exactly the count and the types the
// interface names and gives nothing for anything else (an object path where
// a string belongs, a signed id, a field too many). The bus checks the types
// of a reply against the call's reply signature already; the readings check
// again so that they stand on their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbus/BusValue.hpp"

namespace vevu::dbus {

struct ActionInvokedSignal {
    std::uint32_t id = 0;
    std::string action;
    friend bool operator==(const ActionInvokedSignal&, const ActionInvokedSignal&) = default;
};

struct NotificationClosedSignal {
    std::uint32_t id = 0;
    std::uint32_t reason = 0;
    friend bool operator==(const NotificationClosedSignal&, const NotificationClosedSignal&) = default;
};

// GetCapabilities answered one "as" that lists "body-markup".
[[nodiscard]] bool offersBodyMarkup(const std::vector<Value>& reply);

// The id of a Notify reply: one "u".
[[nodiscard]] std::optional<std::uint32_t> notifiedId(const std::vector<Value>& reply);

// ActionInvoked: a "u" and an "s".
[[nodiscard]] std::optional<ActionInvokedSignal> readActionInvoked(const std::vector<Value>& arguments);

// NotificationClosed: two "u".
[[nodiscard]] std::optional<NotificationClosedSignal> readNotificationClosed(const std::vector<Value>& arguments);

}  // namespace vevu::dbus
