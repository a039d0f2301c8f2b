/*
 * Turns logind's sleep signal into calls of onWake, dropping those that announce a sleep.
 */
#include "Vevu/shell/poll/LogindWakeSource.hpp"

#include <optional>
#include <utility>

namespace vevu::poll {

void LogindWakeSource::start(std::function<void()> onWake) {
    if (bus_ == nullptr) return;
    const dbus::SignalMatch match{.sender = service, .path = path, .interface = interface, .member = "PrepareForSleep"};
    sleeping_ = bus_->subscribe(match, [onWake = std::move(onWake)](const dbus::Signal& signal) {
        // PrepareForSleep(true) comes before the sleep, (false) after it.
        if (signal.arguments.size() != 1) return;
        const std::optional<bool> goingToSleep = signal.arguments[0].as<bool>();
        // An empty optional does not equal false, so an argument that yields no bool wakes
        // nothing.
        if (goingToSleep == false) onWake();
    });
}

}  // namespace vevu::poll
