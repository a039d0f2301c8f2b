// A desktop notification server for tests, on a connection of its own to a
// private session bus: it owns org.freedesktop.Notifications, records every
// Notify and CloseNotification, answers Notify with ids 1, 2, ... and
// GetCapabilities with its `capabilities`, and emits
// ActionInvoked and NotificationClosed when the test says so (and
// NotificationClosed with reason 3 after each CloseNotification, as servers
// do).
//
//     fixtures::PrivateSessionBus daemon;
//     fixtures::FakeNotificationServer server(main.port(), daemon.address());
//     ... server.shown.size(), server.shown[0].summary ...
//     server.invokeAction(id, "vevu.todo.complete");
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu::fixtures {

class FakeNotificationServer {
public:
    struct Shown {
        std::uint32_t id = 0;
        std::string appName;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;  // keys and labels, alternating
        std::optional<std::uint8_t> urgency;
        std::optional<std::string> soundName;
    };

    static constexpr std::string_view name = "org.freedesktop.Notifications";
    static constexpr std::string_view path = "/org/freedesktop/Notifications";

    FakeNotificationServer(exec::MainExecutor main, const std::string& address)
        : bus_(std::make_unique<dbus::SessionBus>(std::move(main), address)) {
        exported_ =
            bus_->exportObject(path, introspection(), [this](const dbus::MethodInvocation& call) { answer(call); });
        if (!bus_->requestName(name)) throw std::runtime_error("the notification server's name is taken");
    }

    // The server's interface, its replies to Notify and GetCapabilities of
    // these types: a test that stands in for an odd server declares others.
    static std::string introspection(std::string_view notifyReply = "u", std::string_view capabilitiesReply = "as") {
        return R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type=")" +
               std::string(notifyReply) + R"(" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type=")" +
               std::string(capabilitiesReply) + R"(" direction="out"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";
    }

    std::vector<Shown> shown;
    std::vector<std::uint32_t> closedByCall;
    // What GetCapabilities answers; most desktop servers read bodies as
    // markup.
    std::vector<std::string> capabilities{"actions", "body", "body-markup", "sound"};

    [[nodiscard]] dbus::SessionBus& bus() { return *bus_; }

    void invokeAction(std::uint32_t id, const std::string& action) {
        emit("ActionInvoked", {dbus::Value::uint32(id), dbus::Value::string(action)});
    }
    void close(std::uint32_t id, std::uint32_t reason = 2) {
        emit("NotificationClosed", {dbus::Value::uint32(id), dbus::Value::uint32(reason)});
    }
    // Gives the name up, as a server does when it quits.
    void releaseName() { bus_->releaseName(name); }

private:
    void answer(const dbus::MethodInvocation& call) {
        const auto& arguments = call.arguments();
        if (call.member() == "Notify") {
            Shown entry;
            entry.id = static_cast<std::uint32_t>(shown.size() + 1);
            entry.appName = arguments[0].as<std::string>().value_or("");
            entry.summary = arguments[3].as<std::string>().value_or("");
            entry.body = arguments[4].as<std::string>().value_or("");
            for (const dbus::Value& action : arguments[5].elements())
                entry.actions.push_back(*action.as<std::string>());
            if (const dbus::Value* urgency = arguments[6].find("urgency"); urgency && urgency->inner()) {
                entry.urgency = urgency->inner()->as<std::uint8_t>();
            }
            if (const dbus::Value* sound = arguments[6].find("sound-name"); sound && sound->inner()) {
                entry.soundName = sound->inner()->as<std::string>();
            }
            shown.push_back(entry);
            call.reply({dbus::Value::uint32(entry.id)});
        } else if (call.member() == "GetCapabilities") {
            call.reply({dbus::Value::stringArray(capabilities)});
        } else if (call.member() == "CloseNotification") {
            const std::uint32_t id = *arguments[0].as<std::uint32_t>();
            closedByCall.push_back(id);
            call.reply({});
            close(id, 3);
        }
    }

    void emit(const char* member, std::vector<dbus::Value> arguments) {
        (void)bus_->emitSignal({std::string(path), std::string(name), member, std::move(arguments), {}});
        bus_->flush();
    }

    std::unique_ptr<dbus::SessionBus> bus_;
    dbus::Registration exported_;
};

}  // namespace vevu::fixtures
