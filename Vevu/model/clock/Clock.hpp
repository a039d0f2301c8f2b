// The model's clock, a port: the wall clock that stamps records, the
// continuous clock that times waits (ContinuousTime.hpp), the sleep that a
// task awaits, and the blocking pause of the record-sync engine. The app
// uses SystemClock; tests use fixtures::FakeClock, whose time moves only
// when the test moves it, so no test sleeps.
//
//     co_await runtime.clock().sleep(2.5);   // in a task; TaskCancelled when cancelled
//     const double now = clock.nowMillis();
//
// Implementations are safe from any thread: the record-sync engine reads
// the time and pauses on the pool.
#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "Vevu/model/runtime/ResumeOnce.hpp"
#include "Vevu/model/runtime/detail/Promise.hpp"
#include "sync/MonotonicTime.hpp"

namespace vevu {

namespace detail {
class SleepAwaiter;
}

class Clock {
public:
    using WakeId = std::uint64_t;

    virtual ~Clock() = default;

    // The wall clock: milliseconds since 1970 with their fraction.
    [[nodiscard]] virtual double nowMillis() const = 0;

    // The continuous clock: monotonic, counting through a suspend.
    [[nodiscard]] virtual MonotonicTime continuousNow() const = 0;

    // Calls `wake` once, from any thread, when the continuous clock has
    // reached `deadline`, unless cancelWake(id) came first. `wake` only
    // posts (it must be quick and must not call the clock).
    [[nodiscard]] virtual WakeId wakeAt(MonotonicTime deadline, std::function<void()> wake) = 0;
    // Forgets a wake-up; one already being called may still arrive, so
    // `wake` itself must tell whether it is still wanted.
    virtual void cancelWake(WakeId id) = 0;

    // Blocks the calling thread (a pool thread, never the main one) until
    // the continuous clock has reached `deadline`; throws
    // RecordSyncCancelled (sync/RecordSyncError.hpp) as soon as `stop` is
    // requested before, or already is. The record-sync engine's pause.
    virtual void pauseUntil(MonotonicTime deadline, std::stop_token stop) const = 0;

    // Awaited inside a task: resumes it on a later turn once `seconds` have
    // passed on the continuous clock (at once for 0, below 0 or not finite;
    // a finite number beyond the clock's range waits until its largest
    // reading), or with async::TaskCancelled as soon as its task is
    // cancelled.
    [[nodiscard]] detail::SleepAwaiter sleep(double seconds);
};

namespace detail {

class SleepAwaiter {
public:
    SleepAwaiter(Clock& clock, std::uint64_t waitNanoseconds) : clock_(clock), wait_(waitNanoseconds) {}
    SleepAwaiter(const SleepAwaiter&) = delete;
    SleepAwaiter& operator=(const SleepAwaiter&) = delete;
    // A wait that ends early, or whose frame goes, lets go of its wake-up.
    ~SleepAwaiter() {
        if (wake_) clock_.cancelWake(*wake_);
    }

    bool await_ready() const noexcept { return false; }

    template <async::detail::TaskPromise Promise>
    void await_suspend(std::coroutine_handle<Promise> self) {
        const async::detail::PromiseBase& promise = self.promise();
        arm([tree = promise.tree, self] { async::detail::SpawnedTask::resumeLater(tree, self); },
            promise.tree->stop.get_token());
    }

    // Throws async::TaskCancelled when the task was cancelled first.
    void await_resume();

private:
    struct State {
        async::ResumeOnce once;
        bool cancelled = false;
    };
    struct Canceller {
        std::shared_ptr<State> state;
        void operator()() const noexcept;
    };

    void arm(std::function<void()> resumption, const std::stop_token& stop);

    Clock& clock_;
    std::uint64_t wait_;
    std::shared_ptr<State> state_;
    std::optional<Clock::WakeId> wake_;
    std::optional<std::stop_callback<Canceller>> onCancel_;
};

}  // namespace detail
}  // namespace vevu
