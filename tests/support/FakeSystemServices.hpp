// The two system services the app's wake and power observers follow, each
// on a connection of its own to a private bus that stands in for the system
// bus: systemd-logind's manager (org.freedesktop.login1, its PrepareForSleep
// signal) and power-profiles-daemon (net.hadess.PowerProfiles, its
// ActiveProfile property read by Properties.Get and told through
// PropertiesChanged), and NetworkManager's overall state as Qt's network
// information reads it (org.freedesktop.NetworkManager: GetAll of its
// properties, then PropertiesChanged).
//
//     fixtures::PrivateSessionBus daemon;
//     fixtures::FakeLogin1 login1(main.port(), daemon.address());
//     login1.prepareForSleep(false);           // the computer woke
//     fixtures::FakePowerProfiles power(main.port(), daemon.address(), "balanced");
//     power.setProfile("power-saver");
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu::fixtures {

class FakeLogin1 {
public:
    FakeLogin1(exec::MainExecutor main, const std::string& address)
        : bus_(std::make_unique<dbus::SessionBus>(std::move(main), address)) {
        if (!bus_->requestName("org.freedesktop.login1")) throw std::runtime_error("login1's name is taken");
    }

    // `true` before a sleep, `false` after the wake.
    void prepareForSleep(bool start) {
        (void)bus_->emitSignal({"/org/freedesktop/login1",
                                "org.freedesktop.login1.Manager",
                                "PrepareForSleep",
                                {dbus::Value::boolean(start)},
                                {}});
        bus_->flush();
    }

private:
    std::unique_ptr<dbus::SessionBus> bus_;
};

class FakePowerProfiles {
public:
    static constexpr const char* path = "/net/hadess/PowerProfiles";
    static constexpr const char* interface = "net.hadess.PowerProfiles";

    FakePowerProfiles(exec::MainExecutor main, const std::string& address, std::string profile)
        : bus_(std::make_unique<dbus::SessionBus>(std::move(main), address)), profile_(std::move(profile)) {
        exported_ =
            bus_->exportObject(path, introspection, [this](const dbus::MethodInvocation& call) { answer(call); });
        if (!bus_->requestName(interface)) throw std::runtime_error("power-profiles-daemon's name is taken");
    }

    // A new profile, told to everyone as the daemon tells it.
    void setProfile(std::string profile) {
        profile_ = std::move(profile);
        changed({{dbus::Value::string("ActiveProfile"), dbus::Value::variant(dbus::Value::string(profile_))}}, {});
    }
    // A new profile whose value the signal leaves out: readers ask again.
    void invalidateProfile(std::string profile) {
        profile_ = std::move(profile);
        changed({}, {"ActiveProfile"});
    }
    // A change of another property only.
    void setOther() {
        changed({{dbus::Value::string("PerformanceDegraded"), dbus::Value::variant(dbus::Value::string(""))}}, {});
    }

    // Property reads answered so far.
    int reads = 0;
    // While set, Properties.Get fails as a daemon that refuses does.
    bool refuses = false;

private:
    // The properties interface is declared as methods of the object's own:
    // the bus layer answers a call only with the out arguments a method
    // declares, and GDBus gives declared interfaces precedence over its own
    // properties handling.
    static constexpr const char* introspection = R"(
<node>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <signal name="PropertiesChanged"><arg type="s"/><arg type="a{sv}"/><arg type="as"/></signal>
  </interface>
</node>)";

    void answer(const dbus::MethodInvocation& call) {
        if (call.interface() != "org.freedesktop.DBus.Properties" || call.member() != "Get") {
            call.fail("org.freedesktop.DBus.Error.NotSupported", "Not here.");
            return;
        }
        ++reads;
        const auto& arguments = call.arguments();
        if (arguments[0].as<std::string>() != interface || arguments[1].as<std::string>() != "ActiveProfile") {
            call.fail("org.freedesktop.DBus.Error.InvalidArgs", "No such property.");
            return;
        }
        if (refuses) {
            call.fail("org.freedesktop.DBus.Error.AccessDenied", "No.");
            return;
        }
        call.reply({dbus::Value::variant(dbus::Value::string(profile_))});
    }

    void changed(std::vector<std::pair<dbus::Value, dbus::Value>> values, const std::vector<std::string>& dropped) {
        (void)bus_->emitSignal({path,
                                "org.freedesktop.DBus.Properties",
                                "PropertiesChanged",
                                {dbus::Value::string(interface), dbus::Value::dictionary("s", "v", std::move(values)),
                                 dbus::Value::stringArray(dropped)},
                                {}});
        bus_->flush();
    }

    std::unique_ptr<dbus::SessionBus> bus_;
    std::string profile_;
    dbus::Registration exported_;
};

class FakeNetworkManager {
public:
    static constexpr const char* path = "/org/freedesktop/NetworkManager";
    static constexpr const char* interface = "org.freedesktop.NetworkManager";
    // NetworkManager's states.
    static constexpr std::uint32_t disconnected = 20;
    static constexpr std::uint32_t connectedLocal = 50;
    static constexpr std::uint32_t connectedSite = 60;
    static constexpr std::uint32_t connectedGlobal = 70;

    // Answers on the bus's own thread: Qt reads the properties with a call
    // that blocks the main thread.
    FakeNetworkManager(const std::string& address, std::uint32_t state)
        : bus_(std::make_unique<dbus::SessionBus>([](const exec::Task& task) { task(); }, address)), state_(state) {
        exported_ =
            bus_->exportObject(path, introspection, [this](const dbus::MethodInvocation& call) { answer(call); });
        if (!bus_->requestName(interface)) throw std::runtime_error("NetworkManager's name is taken");
    }

    void setState(std::uint32_t state) {
        state_ = state;
        (void)bus_->emitSignal({path,
                                "org.freedesktop.DBus.Properties",
                                "PropertiesChanged",
                                {dbus::Value::string(interface), properties(), dbus::Value::stringArray({})},
                                {}});
        bus_->flush();
    }

private:
    static constexpr const char* introspection = R"(
<node>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
    <signal name="PropertiesChanged"><arg type="s"/><arg type="a{sv}"/><arg type="as"/></signal>
  </interface>
</node>)";

    [[nodiscard]] dbus::Value properties() const {
        const std::uint32_t state = state_;
        const std::uint32_t connectivity = state == connectedGlobal ? 4 : state == disconnected ? 1 : 3;
        return dbus::Value::dictionary(
            "s", "v",
            {{dbus::Value::string("State"), dbus::Value::variant(dbus::Value::uint32(state))},
             {dbus::Value::string("Connectivity"), dbus::Value::variant(dbus::Value::uint32(connectivity))},
             {dbus::Value::string("PrimaryConnection"), dbus::Value::variant(dbus::Value::objectPath("/"))}});
    }

    void answer(const dbus::MethodInvocation& call) {
        if (call.member() == "GetAll") {
            call.reply({properties()});
        } else if (call.member() == "Get") {
            const dbus::Value all = properties();
            const dbus::Value* value = all.find(call.arguments()[1].as<std::string>().value_or(""));
            if (value == nullptr) {
                call.fail("org.freedesktop.DBus.Error.InvalidArgs", "No such property.");
                return;
            }
            call.reply({*value});
        } else {
            call.fail("org.freedesktop.DBus.Error.NotSupported", "Not here.");
        }
    }

    std::unique_ptr<dbus::SessionBus> bus_;
    std::atomic<std::uint32_t> state_;
    dbus::Registration exported_;
};

}  // namespace vevu::fixtures
