// Fakes of the cloud poll's ports: timers that count how many stand armed
// (over the production timers on the test's fake clock, so moving the clock
// fires them), a model that records what the poll asks, and system sources
// the test drives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/shell/poll/ClockPollTimers.hpp"
#include "Vevu/shell/poll/PollModel.hpp"
#include "Vevu/shell/poll/SystemSources.hpp"

namespace vevu::fixtures {

class CountingPollTimers final : public poll::PollTimers {
public:
    CountingPollTimers(Clock& clock, exec::MainExecutor main) : timers_(clock, std::move(main)) {}

    [[nodiscard]] std::unique_ptr<poll::PollTimer> start(double seconds, std::function<void()> fire) override {
        started.push_back(seconds);
        return std::make_unique<Counted>(*live_, timers_.start(seconds, std::move(fire)));
    }

    // Timers made and not yet destroyed.
    [[nodiscard]] int armed() const noexcept { return *live_; }
    // The wait of every timer made, in order.
    std::vector<double> started;

private:
    class Counted final : public poll::PollTimer {
    public:
        Counted(int& live, std::unique_ptr<poll::PollTimer> inner) : live_(live), inner_(std::move(inner)) { ++live_; }
        ~Counted() override { --live_; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;

    private:
        int& live_;
        std::unique_ptr<poll::PollTimer> inner_;
    };

    poll::ClockPollTimers timers_;
    std::unique_ptr<int> live_ = std::make_unique<int>(0);
};

// Records the calls in order ("appBecameActive", "refresh(5)",
// "setPathOnline(false)"); its path report changes the state only when it
// differs from the last one, as the model's does.
class FakePollModel final : public poll::PollModel {
public:
    [[nodiscard]] bool canSync() const override { return syncs && isOnline; }
    [[nodiscard]] std::int64_t syncFailures() const override { return failures; }
    [[nodiscard]] bool online() const override { return isOnline; }
    void appBecameActive() override { calls.emplace_back("appBecameActive"); }
    void refresh(double seconds) override {
        calls.push_back("refresh(" + std::to_string(static_cast<int>(seconds)) + ")");
    }
    bool setPathOnline(bool usable) override {
        calls.push_back(usable ? "setPathOnline(true)" : "setPathOnline(false)");
        if (usable == isOnline) return false;
        isOnline = usable;
        return true;
    }
    void setOnBeatChange(std::function<void()> beat) override { onBeatChange = std::move(beat); }

    // A new failure count, told as the model tells it.
    void failWith(std::int64_t count) {
        failures = count;
        if (onBeatChange) onBeatChange();
    }

    bool syncs = true;
    bool isOnline = true;
    std::int64_t failures = 0;
    std::function<void()> onBeatChange;
    std::vector<std::string> calls;
};

class FakeWakeSource final : public poll::WakeSource {
public:
    void start(std::function<void()> onWake) override {
        ++starts;
        handler = std::move(onWake);
    }
    void wake() const { handler(); }

    std::function<void()> handler;
    int starts = 0;
};

class FakePowerSource final : public poll::PowerSource {
public:
    [[nodiscard]] bool isLowPower() const override { return lowPower; }
    void start(std::function<void()> onChange) override {
        ++starts;
        handler = std::move(onChange);
    }
    void set(bool saving) {
        lowPower = saving;
        handler();
    }

    bool lowPower = false;
    std::function<void()> handler;
    int starts = 0;
};

class FakeNetworkPathSource final : public poll::NetworkPathSource {
public:
    void start(std::function<void(bool usable)> onPath) override {
        ++starts;
        handler = std::move(onPath);
    }
    void report(bool usable) const { handler(usable); }

    std::function<void(bool)> handler;
    int starts = 0;
};

}  // namespace vevu::fixtures
