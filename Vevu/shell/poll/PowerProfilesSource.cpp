#include "Vevu/shell/poll/PowerProfilesSource.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vevu::poll {
namespace detail {

// Main thread only, as every handler of the bus runs there.
struct PowerProfileState {
    bool lowPower = false;
    bool active = true;
    // Raised by each signal: a read sent before one is older than it.
    std::uint64_t signalsSeen = 0;
    std::function<void()> onChange;

    void apply(std::string_view profile) {
        const bool saving = profile == PowerProfilesSource::powerSaver;
        if (saving == lowPower) return;
        lowPower = saving;
        if (active && onChange) onChange();
    }
};

}  // namespace detail

namespace {

using State = detail::PowerProfileState;
using WeakState = std::weak_ptr<State>;

constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// The profile inside a property's value (a variant holding a string).
std::optional<std::string> profileIn(const dbus::Value& value) {
    const dbus::Value* inner = value.inner();
    return inner != nullptr ? inner->as<std::string>() : value.as<std::string>();
}

// Asks the daemon for its profile. A daemon that is absent or refuses
// leaves the state as it is; so does an answer overtaken by a signal.
void readProfile(dbus::SessionBus& bus, const WeakState& weak) {
    const auto state = weak.lock();
    if (!state) return;
    const std::uint64_t seenAtCall = state->signalsSeen;
    bus.call({.destination = PowerProfilesSource::service,
              .path = PowerProfilesSource::path,
              .interface = kProperties,
              .member = "Get",
              .arguments = {dbus::Value::string(PowerProfilesSource::interface),
                            dbus::Value::string(PowerProfilesSource::property)},
              .replySignature = "(v)"},
             [weak, seenAtCall](const dbus::MethodReply& reply) {
                 const auto current = weak.lock();
                 if (!current || !reply.ok() || current->signalsSeen != seenAtCall) return;
                 if (const auto profile = profileIn(reply.values()[0])) current->apply(*profile);
             });
}

// PropertiesChanged(interface, changed, invalidated): the new profile, or a
// read when the signal only says that it changed.
void propertiesChanged(dbus::SessionBus& bus, const WeakState& weak, const dbus::Signal& signal) {
    const auto state = weak.lock();
    if (!state || signal.arguments.size() != 3) return;
    if (signal.arguments[0].as<std::string>() != std::string(PowerProfilesSource::interface)) return;
    ++state->signalsSeen;
    if (const dbus::Value* changed = signal.arguments[1].find(PowerProfilesSource::property)) {
        if (const auto profile = profileIn(*changed)) state->apply(*profile);
        return;
    }
    const std::vector<dbus::Value>& invalidated = signal.arguments[2].elements();
    const bool dropped = std::any_of(invalidated.begin(), invalidated.end(), [](const dbus::Value& name) {
        return name.as<std::string>() == std::string(PowerProfilesSource::property);
    });
    if (dropped) readProfile(bus, weak);
}

// NameOwnerChanged(name, old owner, new owner) of the daemon's name: a
// daemon gone means not low-power; one (re)started is asked again.
void ownerChanged(dbus::SessionBus& bus, const WeakState& weak, const dbus::Signal& signal) {
    const auto state = weak.lock();
    if (!state || signal.arguments.size() != 3) return;
    if (signal.arguments[0].as<std::string>() != std::string(PowerProfilesSource::service)) return;
    ++state->signalsSeen;
    if (signal.arguments[2].as<std::string>().value_or("").empty()) {
        state->apply("");
    } else {
        readProfile(bus, weak);
    }
}

}  // namespace

PowerProfilesSource::PowerProfilesSource(dbus::SessionBus* systemBus)
    : bus_(systemBus), state_(std::make_shared<State>()) {}

PowerProfilesSource::~PowerProfilesSource() { state_->active = false; }

bool PowerProfilesSource::isLowPower() const { return state_->lowPower; }

void PowerProfilesSource::start(std::function<void()> onChange) {
    state_->onChange = std::move(onChange);
    if (bus_ == nullptr) return;
    dbus::SessionBus& bus = *bus_;
    const WeakState weak = state_;
    changes_ = bus.subscribe({.sender = service, .path = path, .interface = kProperties, .member = "PropertiesChanged"},
                             [&bus, weak](const dbus::Signal& signal) { propertiesChanged(bus, weak, signal); });
    owners_ = bus.subscribe({.sender = "org.freedesktop.DBus",
                             .path = "/org/freedesktop/DBus",
                             .interface = "org.freedesktop.DBus",
                             .member = "NameOwnerChanged"},
                            [&bus, weak](const dbus::Signal& signal) { ownerChanged(bus, weak, signal); });
    readProfile(bus, weak);
}

}  // namespace vevu::poll
