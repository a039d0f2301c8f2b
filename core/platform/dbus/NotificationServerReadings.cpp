/*
 * Turns the loosely typed values of replies and signals into small typed results. Each function
 * checks the count before it touches an element, so a short or long list gives false or nullopt
 * and no index runs past the end.
 */
#include "platform/dbus/NotificationServerReadings.hpp"

#include <algorithm>
#include <string_view>

namespace vevu::dbus {
namespace {

constexpr std::string_view bodyMarkup = "body-markup";

}  // namespace

bool offersBodyMarkup(const std::vector<Value>& reply) {
    // The signature is compared before elements() is read, so a lone text or a "u" ends here,
    // while an empty "as" goes on and gives false.
    if (reply.size() != 1 || reply[0].signature() != "as") return false;
    return std::ranges::any_of(reply[0].elements(),
                               [](const Value& capability) { return capability.as<std::string>() == bodyMarkup; });
}

std::optional<std::uint32_t> notifiedId(const std::vector<Value>& reply) {
    if (reply.size() != 1) return std::nullopt;
    return reply[0].as<std::uint32_t>();
}

std::optional<ActionInvokedSignal> readActionInvoked(const std::vector<Value>& arguments) {
    if (arguments.size() != 2) return std::nullopt;
    const auto id = arguments[0].as<std::uint32_t>();
    // An object path reads as a text too; the interface names a string.
    if (!id || arguments[1].type() != Value::Type::string) return std::nullopt;
    return ActionInvokedSignal{*id, *arguments[1].as<std::string>()};
}

std::optional<NotificationClosedSignal> readNotificationClosed(const std::vector<Value>& arguments) {
    if (arguments.size() != 2) return std::nullopt;
    const auto id = arguments[0].as<std::uint32_t>();
    const auto reason = arguments[1].as<std::uint32_t>();
    if (!id || !reason) return std::nullopt;
    return NotificationClosedSignal{*id, *reason};
}

}  // namespace vevu::dbus
