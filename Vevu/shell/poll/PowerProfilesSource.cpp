#include "Vevu/shell/poll/PowerProfilesSource.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vevu::poll {

// Main thread only, as every handler of the bus runs there.
struct PowerProfilesSource::State {
    bool lowPower = false;
    bool active = true;
    // Raised by each signal: a read sent before one is older than it.
    std::uint64_t signalsSeen = 0;
    std::function<void()> onChange;

    void apply(const std::string& profile) {
        const bool saving = profile == powerSaver;
        if (saving == lowPower) return;
        lowPower = saving;
        if (active && onChange) onChange();
    }
};

namespace {

constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// The profile inside a property's value (a variant holding a string).
std::optional<std::string> profileIn(const dbus::Value& value) {
    const dbus::Value* inner = value.inner();
    return inner != nullptr ? inner->as<std::string>() : value.as<std::string>();
}

}  // namespace

PowerProfilesSource::PowerProfilesSource(dbus::SessionBus* systemBus)
    : bus_(systemBus), state_(std::make_shared<State>()) {}

PowerProfilesSource::~PowerProfilesSource() { state_->active = false; }

bool PowerProfilesSource::isLowPower() const { return state_->lowPower; }

void PowerProfilesSource::start(std::function<void()> onChange) {
    state_->onChange = std::move(onChange);
    if (bus_ == nullptr) return;

    auto read = [bus = bus_, weak = std::weak_ptr<State>(state_)] {
        const auto state = weak.lock();
        if (!state) return;
        const std::uint64_t seenAtCall = state->signalsSeen;
        bus->call({.destination = service,
                   .path = path,
                   .interface = kProperties,
                   .member = "Get",
                   .arguments = {dbus::Value::string(interface), dbus::Value::string(property)},
                   .replySignature = "(v)"},
                  [weak, seenAtCall](const dbus::MethodReply& reply) {
                      const auto current = weak.lock();
                      // A daemon that is absent or refuses leaves the state as it is.
                      if (!current || !reply.ok() || current->signalsSeen != seenAtCall) return;
                      if (const auto profile = profileIn(reply.values()[0])) current->apply(*profile);
                  });
    };

    const dbus::SignalMatch match{
        .sender = service, .path = path, .interface = kProperties, .member = "PropertiesChanged"};
    changes_ = bus_->subscribe(match, [weak = std::weak_ptr<State>(state_), read](const dbus::Signal& signal) {
        const auto state = weak.lock();
        if (!state || signal.arguments.size() != 3) return;
        if (signal.arguments[0].as<std::string>() != std::string(interface)) return;
        ++state->signalsSeen;
        if (const dbus::Value* changed = signal.arguments[1].find(property)) {
            if (const auto profile = profileIn(*changed)) state->apply(*profile);
            return;
        }
        const std::vector<dbus::Value>& invalidated = signal.arguments[2].elements();
        const bool dropped = std::any_of(invalidated.begin(), invalidated.end(), [](const dbus::Value& name) {
            return name.as<std::string>() == std::string(property);
        });
        if (dropped) read();
    });
    read();
}

}  // namespace vevu::poll
