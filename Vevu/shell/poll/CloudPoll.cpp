/*
 * Keeps one timer armed for the next cloud refresh. Timer beats, wakes, power changes, changed
 * network state and the model's own hook lead to scheduleCloudPoll, which reads the current state
 * and replaces the timer. Callbacks reach the poll through a weak hold on self_, so destroying the
 * poll silences them.
 */
#include "Vevu/shell/poll/CloudPoll.hpp"

#include <utility>

#include "sync/MacSyncSchedule.hpp"

namespace vevu::poll {
namespace {

// Calling an empty std::function would throw, so a missing test reads as false.
bool holds(const std::function<bool()>& test) { return test && test(); }

}  // namespace

CloudPoll::CloudPoll(PollTimers& timers, PollModel& model, ScreenPresence presence, SystemSourceSet sources)
    : timers_(timers),
      model_(model),
      presence_(std::move(presence)),
      sources_(sources),
      self_(std::make_shared<CloudPoll*>(this)) {}

CloudPoll::~CloudPoll() {
    // The model may outlive the poll: its hook must not reach a poll gone.
    if (started_) model_.setOnBeatChange(nullptr);
}

std::function<void()> CloudPoll::whileAlive(void (CloudPoll::*step)()) {
    return [self = std::weak_ptr<CloudPoll*>(self_), step] {
        if (const auto poll = self.lock()) ((*poll)->*step)();
    };
}

void CloudPoll::startSystemObservers() {
    if (started_) return;
    started_ = true;
    model_.setOnBeatChange(whileAlive(&CloudPoll::scheduleCloudPoll));
    if (sources_.wake) sources_.wake->start(whileAlive(&CloudPoll::systemDidWake));
    if (sources_.power) sources_.power->start(whileAlive(&CloudPoll::scheduleCloudPoll));
    if (sources_.path) {
        sources_.path->start([self = std::weak_ptr<CloudPoll*>(self_)](bool usable) {
            if (const auto poll = self.lock()) (*poll)->pathChanged(usable);
        });
    }
    // Arms the poll even when every source is absent.
    scheduleCloudPoll();
}

void CloudPoll::scheduleCloudPoll() {
    cloudPoll_.reset();
    const bool onScreen = isOnScreen();
    const bool lowPower = sources_.power != nullptr && sources_.power->isLowPower();
    // Failures count only while the model can sync: with 3 failures and canSync() false, the
    // interval is computed for 0.
    const std::int64_t failures = model_.canSync() ? model_.syncFailures() : 0;
    const double interval = MacSyncSchedule::interval(onScreen, lowPower, failures);
    cloudPoll_ = timers_.start(interval, whileAlive(&CloudPoll::cloudPollBeat));
    interval_ = interval;
}

bool CloudPoll::isOnScreen() const {
    return holds(presence_.appIsActive) || holds(presence_.hasOpenWindow) || holds(presence_.panelIsVisible);
}

std::optional<double> CloudPoll::armedTolerance() const noexcept {
    if (!interval_) return std::nullopt;
    // An interval of 60 allows 6 seconds.
    return *interval_ / 10;
}

void CloudPoll::activated() {
    model_.refresh(activationRefreshAge);
    scheduleCloudPoll();
}

void CloudPoll::cloudPollBeat() {
    // The refresh has guards of its own (signed in, a vault, ...).
    model_.appBecameActive();
    // The timer is one-shot, so the beat itself must arm the next one, whether or not a refresh
    // took place.
    scheduleCloudPoll();
}

void CloudPoll::systemDidWake() {
    if (model_.online()) model_.refresh(wakeRefreshAge);
    scheduleCloudPoll();
}

void CloudPoll::pathChanged(bool usable) {
    // A report that changes nothing must not re-arm, since that would restart the wait each time.
    if (model_.setPathOnline(usable)) scheduleCloudPoll();
}

}  // namespace vevu::poll
