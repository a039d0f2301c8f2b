// The cloud poll as the app runs it: over the model, timed by the model's
// continuous clock, with logind's wake, power-profiles-daemon's low-power
// mode (both on the system bus, connected here once) and Qt's network
// information. The application delegate makes one after the model and
// calls startSystemObservers() once the app has finished launching.
//
//     poll::DesktopCloudPoll poll(model, runtime, {.appIsActive = &poll::isApplicationActive,
//                                                  .hasOpenWindow = [&] { return windows.hasOpenWindow(); },
//                                                  .panelIsVisible = [&] { return panel.panel().isVisible(); }});
//     poll.startSystemObservers();
#pragma once

#include <memory>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/shell/poll/ClockPollTimers.hpp"
#include "Vevu/shell/poll/CloudPoll.hpp"
#include "Vevu/shell/poll/LogindWakeSource.hpp"
#include "Vevu/shell/poll/PollModel.hpp"
#include "Vevu/shell/poll/PowerProfilesSource.hpp"
#include "Vevu/shell/poll/QtNetworkPathSource.hpp"
#include "platform/dbus/SessionBus.hpp"

namespace vevu::poll {

// The Qt application is the active one.
[[nodiscard]] bool isApplicationActive();

class DesktopCloudPoll {
public:
    // The model and the runtime outlive the poll. Connects to the system
    // bus (nothing else yet); without one, the wake and power observers stay
    // off and the poll runs all the same.
    DesktopCloudPoll(AppModel& model, async::Runtime& runtime, ScreenPresence presence);

    void startSystemObservers() { poll_.startSystemObservers(); }
    [[nodiscard]] CloudPoll& poll() noexcept { return poll_; }

private:
    ClockPollTimers timers_;
    AppModelPoll model_;
    std::unique_ptr<dbus::SessionBus> systemBus_;
    LogindWakeSource wake_;
    PowerProfilesSource power_;
    QtNetworkPathSource path_;
    // Last: it goes before what it uses.
    CloudPoll poll_;
};

}  // namespace vevu::poll
