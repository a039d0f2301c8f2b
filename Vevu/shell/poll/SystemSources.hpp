// The system's signals that the cloud poll follows, each a port: the wake
// from a sleep, the low-power state, and whether a network path is usable.
// Each tells its handler on the main thread, from start() until the source
// goes; a source whose system service is missing stays silent (and reads
// as not low-power). The app's are LogindWakeSource, PowerProfilesSource
// and QtNetworkPathSource.
#pragma once

#include <functional>

namespace vevu::poll {

class WakeSource {
public:
    virtual ~WakeSource() = default;
    // `onWake` runs each time the computer woke from a sleep.
    virtual void start(std::function<void()> onWake) = 0;
};

class PowerSource {
public:
    virtual ~PowerSource() = default;
    // Whether the computer asks apps to save power now.
    [[nodiscard]] virtual bool isLowPower() const = 0;
    // `onChange` runs each time isLowPower() changed.
    virtual void start(std::function<void()> onChange) = 0;
};

class NetworkPathSource {
public:
    virtual ~NetworkPathSource() = default;
    // `onPath` gets whether a network path is usable: once soon after the
    // start with the current state, then at each change the system reports
    // (which may repeat the same state).
    virtual void start(std::function<void(bool usable)> onPath) = 0;
};

}  // namespace vevu::poll
