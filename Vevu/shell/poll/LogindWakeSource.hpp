// The wake from sleep as systemd-logind tells it on the system bus: its
// manager's PrepareForSleep signal, whose "false" edge is the wake. Only
// signals from the owner of org.freedesktop.login1 count. Without a system
// bus the source stays silent.
#pragma once

#include <functional>

#include "Vevu/shell/poll/SystemSources.hpp"
#include "platform/dbus/SessionBus.hpp"

namespace vevu::poll {

class LogindWakeSource final : public WakeSource {
public:
    static constexpr const char* service = "org.freedesktop.login1";
    static constexpr const char* path = "/org/freedesktop/login1";
    static constexpr const char* interface = "org.freedesktop.login1.Manager";

    // `systemBus` may be null; it outlives the source.
    explicit LogindWakeSource(dbus::SessionBus* systemBus) : bus_(systemBus) {}

    void start(std::function<void()> onWake) override;

private:
    dbus::SessionBus* bus_;
    dbus::Registration sleeping_;
};

}  // namespace vevu::poll
