// Low-power mode as power-profiles-daemon tells it on the system bus: its
// active profile is "power-saver". Read at the start and followed through
// the daemon's PropertiesChanged signals (only the owner of its name
// counts); read again when the daemon starts or restarts. A daemon that is
// absent, gone, or does not answer means not low-power; so does a system
// without a system bus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "Vevu/shell/poll/SystemSources.hpp"
#include "platform/dbus/SessionBus.hpp"

namespace vevu::poll {

namespace detail {
struct PowerProfileState;
}

class PowerProfilesSource final : public PowerSource {
public:
    static constexpr const char* service = "net.hadess.PowerProfiles";
    static constexpr const char* path = "/net/hadess/PowerProfiles";
    static constexpr const char* interface = "net.hadess.PowerProfiles";
    static constexpr const char* property = "ActiveProfile";
    static constexpr std::string_view powerSaver = "power-saver";

    // `systemBus` may be null; it outlives the source.
    explicit PowerProfilesSource(dbus::SessionBus* systemBus);
    ~PowerProfilesSource() override;
    PowerProfilesSource(const PowerProfilesSource&) = delete;
    PowerProfilesSource& operator=(const PowerProfilesSource&) = delete;

    [[nodiscard]] bool isLowPower() const override;
    void start(std::function<void()> onChange) override;

private:
    dbus::SessionBus* bus_;
    // Shared with the bus's handlers, which may outlive this source.
    std::shared_ptr<detail::PowerProfileState> state_;
    dbus::Registration changes_;
    dbus::Registration owners_;
};

}  // namespace vevu::poll
