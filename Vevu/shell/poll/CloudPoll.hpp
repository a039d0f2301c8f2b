// The cloud poll: a one-shot timer that keeps the vault in step with the
// service while the app runs, re-armed after each beat and whenever
// something changes how often it should run: an activation, the model's
// failure count, a wake from sleep, the power state, the network path.
//
//     poll::CloudPoll poll(timers, model, presence, {&wake, &power, &path});
//     poll.startSystemObservers();   // once the app has finished launching
//     poll.activated();              // the app became active
//
// Its interval is MacSyncSchedule's for the app's state at the time of each
// re-arm: on screen or not, low power or not, and the failures in a row
// while the model can sync. Exactly one timer is armed from the start on;
// every re-arm stops the previous one first. Main thread only. Handlers
// that arrive after the poll is gone do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Vevu/shell/poll/PollModel.hpp"
#include "Vevu/shell/poll/PollTimers.hpp"
#include "Vevu/shell/poll/SystemSources.hpp"

namespace vevu::poll {

// Whether the app is on screen: active, a window of it open, or its panel
// visible. A part that does not exist (yet) is left empty and counts as not
// showing.
struct ScreenPresence {
    std::function<bool()> appIsActive;
    std::function<bool()> hasOpenWindow;
    std::function<bool()> panelIsVisible;
};

// The system's sources; any may be absent, which leaves its observer off.
struct SystemSourceSet {
    WakeSource* wake = nullptr;
    PowerSource* power = nullptr;
    NetworkPathSource* path = nullptr;
};

class CloudPoll {
public:
    // Everything given outlives the poll.
    CloudPoll(PollTimers& timers, PollModel& model, ScreenPresence presence, SystemSourceSet sources);
    ~CloudPoll();
    CloudPoll(const CloudPoll&) = delete;
    CloudPoll& operator=(const CloudPoll&) = delete;

    // Once: the model's beat hook, the wake, power and network observers,
    // then the first poll.
    void startSystemObservers();
    // (Re)arms the poll with an interval computed from the state now.
    void scheduleCloudPoll();
    [[nodiscard]] bool isOnScreen() const;

    // The app became active: a refresh when the last pull is more than
    // activationRefreshAge old, then a re-arm (the interval is the on-screen
    // one now).
    void activated();

    // The handlers: a fired poll, a wake from sleep, a network path report.
    void cloudPollBeat();
    void systemDidWake();
    void pathChanged(bool usable);

    // The armed poll's interval and the slack it allows (a tenth of it), in
    // seconds; none before the first arming.
    [[nodiscard]] std::optional<double> armedInterval() const noexcept { return interval_; }
    [[nodiscard]] std::optional<double> armedTolerance() const noexcept;

    // The age limits of the refreshes on activation and on wake, seconds.
    static constexpr double activationRefreshAge = 2;
    static constexpr double wakeRefreshAge = 5;

private:
    // Runs `step` on this poll while it still exists.
    [[nodiscard]] std::function<void()> whileAlive(void (CloudPoll::*step)());

    PollTimers& timers_;
    PollModel& model_;
    ScreenPresence presence_;
    SystemSourceSet sources_;
    std::unique_ptr<PollTimer> cloudPoll_;
    std::optional<double> interval_;
    bool started_ = false;
    // Handed out weakly to every callback; gone with the poll.
    std::shared_ptr<CloudPoll*> self_;
};

}  // namespace vevu::poll
