// A clock for the app model's tests: its time moves only when the test
// moves it, so that no test sleeps. The wall clock and the continuous clock
// move together (setWallMillis moves the wall clock alone, as a clock change
// does); sleepers wake in the order of their deadlines.
//
//     fixtures::FakeClock clock;                 // 2023-11-14 22:13:20 UTC, continuous clock at 0
//     ... a task sleeps 5 seconds ...
//     clock.advance(5);                          // its wake-up is posted
//
// Blocking pauses (the record-sync engine's, on the pool) wait for the test
// to move the clock: waitForPaused tells when one has begun. Safe from any
// thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "Vevu/model/clock/Clock.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu::fixtures {

class FakeClock final : public Clock {
public:
    static constexpr double defaultWallMillis = 1'700'000'000'000.0;

    explicit FakeClock(double wallMillis = defaultWallMillis) : wallMillis_(wallMillis) {}

    [[nodiscard]] double nowMillis() const override {
        const std::lock_guard guard(mutex_);
        return wallMillis_;
    }

    [[nodiscard]] MonotonicTime continuousNow() const override {
        const std::lock_guard guard(mutex_);
        return continuous_;
    }

    [[nodiscard]] WakeId wakeAt(MonotonicTime deadline, std::function<void()> wake) override {
        const std::lock_guard guard(mutex_);
        const WakeId id = nextId_++;
        wakes_.emplace(std::pair{deadline, id}, std::move(wake));
        return id;
    }

    void cancelWake(WakeId id) override {
        const std::lock_guard guard(mutex_);
        std::erase_if(wakes_, [id](const auto& entry) { return entry.first.second == id; });
    }

    void pauseUntil(MonotonicTime deadline, std::stop_token stop) const override {
        if (stop.stop_requested()) throw RecordSyncCancelled();
        std::unique_lock guard(mutex_);
        ++paused_;
        changed_.notify_all();
        const bool reached = changed_.wait(guard, stop, [&] { return continuous_ >= deadline; });
        --paused_;
        if (!reached) throw RecordSyncCancelled();
    }

    // Moves both clocks on by `seconds`, stopping at each deadline on the
    // way to call its wake-up (which posts).
    void advance(double seconds) {
        const auto by = std::chrono::round<MonotonicTime::duration>(std::chrono::duration<double>(seconds));
        advanceTo(continuousNow() + by);
    }

    void advanceTo(MonotonicTime target) {
        while (true) {
            std::function<void()> wake;
            {
                const std::lock_guard guard(mutex_);
                if (wakes_.empty() || wakes_.begin()->first.first > target) break;
                const auto first = wakes_.begin();
                moveTo(first->first.first);
                wake = std::move(first->second);
                wakes_.erase(first);
            }
            wake();
        }
        const std::lock_guard guard(mutex_);
        moveTo(std::max(target, continuous_));
    }

    // The wall clock alone, as when the user sets the computer's clock.
    void setWallMillis(double millis) {
        const std::lock_guard guard(mutex_);
        wallMillis_ = millis;
    }

    // The earliest wake-up still owed.
    [[nodiscard]] std::optional<MonotonicTime> nextWake() const {
        const std::lock_guard guard(mutex_);
        if (wakes_.empty()) return std::nullopt;
        return wakes_.begin()->first.first;
    }
    [[nodiscard]] std::size_t pendingWakes() const {
        const std::lock_guard guard(mutex_);
        return wakes_.size();
    }

    // Waits (on the pool's threads, not on time) until `count` pauses are
    // blocked in pauseUntil; false when the timeout passes first.
    [[nodiscard]] bool waitForPaused(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, timeout, [&] { return paused_ >= count; });
    }

private:
    // Called under the lock.
    void moveTo(MonotonicTime to) {
        wallMillis_ += std::chrono::duration<double, std::milli>(to - continuous_).count();
        continuous_ = to;
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    mutable std::size_t paused_ = 0;
    double wallMillis_;
    MonotonicTime continuous_{};
    WakeId nextId_ = 1;
    std::map<std::pair<MonotonicTime, WakeId>, std::function<void()>> wakes_;
};

}  // namespace vevu::fixtures
