#include "Vevu/model/clock/SystemClock.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "Vevu/model/clock/ContinuousTime.hpp"
#include "platform/time/Clock.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu {
namespace {

std::system_error systemError(const char* what) { return {errno, std::generic_category(), what}; }

// The deadline as the kernel's absolute time of CLOCK_BOOTTIME; never zero,
// which would disarm the timer.
timespec kernelTime(MonotonicTime deadline) {
    const auto sinceBoot = deadline.time_since_epoch();
    if (sinceBoot.count() <= 0) return {0, 1};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceBoot);
    timespec at{};
    at.tv_sec = static_cast<time_t>(seconds.count());
    at.tv_nsec = static_cast<long>((sinceBoot - seconds).count());
    return at;
}

// Empties a non-blocking timer or event descriptor.
void drain(int descriptor) {
    std::uint64_t count = 0;
    if (::read(descriptor, &count, sizeof count) < 0) {
        // EAGAIN: this one did not fire.
    }
}

}  // namespace

// The wake-ups owed, ordered by deadline (ties in the order asked), and the
// thread that calls them. The thread sleeps on a timer armed for the
// earliest deadline and on an event that says the list changed.
class SystemClock::Timers {
public:
    Timers() {
        timer_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        if (timer_ < 0) throw systemError("timerfd_create");
        changed_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (changed_ < 0) {
            ::close(timer_);
            throw systemError("eventfd");
        }
        thread_ = std::thread([this] { run(); });
    }

    ~Timers() {
        {
            const std::lock_guard guard(lock_);
            stopping_ = true;
        }
        signal();
        thread_.join();
        ::close(timer_);
        ::close(changed_);
    }

    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    WakeId add(MonotonicTime deadline, std::function<void()> wake) {
        WakeId id = 0;
        {
            const std::lock_guard guard(lock_);
            id = nextId_++;
            byDeadline_.emplace(std::pair{deadline, id}, std::move(wake));
            deadlines_.emplace(id, deadline);
        }
        signal();
        return id;
    }

    void remove(WakeId id) {
        const std::lock_guard guard(lock_);
        const auto found = deadlines_.find(id);
        if (found == deadlines_.end()) return;
        byDeadline_.erase(std::pair{found->second, id});
        deadlines_.erase(found);
    }

private:
    void signal() const {
        const std::uint64_t one = 1;
        if (::write(changed_, &one, sizeof one) < 0) {
            // Only when the counter is full, and then the thread wakes anyway.
        }
    }

    // The wake-ups due now, taken out of the list; arms the timer for the
    // next one.
    std::vector<std::function<void()>> takeDue() {
        const std::lock_guard guard(lock_);
        const MonotonicTime now = readContinuousClock();
        std::vector<std::function<void()>> due;
        while (!byDeadline_.empty() && byDeadline_.begin()->first.first <= now) {
            auto first = byDeadline_.begin();
            deadlines_.erase(first->first.second);
            due.push_back(std::move(first->second));
            byDeadline_.erase(first);
        }
        itimerspec spec{};
        if (!byDeadline_.empty()) spec.it_value = kernelTime(byDeadline_.begin()->first.first);
        ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &spec, nullptr);
        return due;
    }

    void run() {
        pollfd fds[2] = {{timer_, POLLIN, 0}, {changed_, POLLIN, 0}};
        while (true) {
            {
                const std::lock_guard guard(lock_);
                if (stopping_) return;
            }
            for (const auto& wake : takeDue()) wake();
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            drain(timer_);
            drain(changed_);
        }
    }

    int timer_ = -1;
    int changed_ = -1;
    std::mutex lock_;
    bool stopping_ = false;
    WakeId nextId_ = 1;
    std::map<std::pair<MonotonicTime, WakeId>, std::function<void()>> byDeadline_;
    std::map<WakeId, MonotonicTime> deadlines_;
    std::thread thread_;
};

SystemClock::SystemClock() = default;
SystemClock::~SystemClock() = default;

double SystemClock::nowMillis() const { return time::nowMs(); }

MonotonicTime SystemClock::continuousNow() const { return readContinuousClock(); }

Clock::WakeId SystemClock::wakeAt(MonotonicTime deadline, std::function<void()> wake) {
    std::call_once(timersMade_, [this] { timers_ = std::make_unique<Timers>(); });
    return timers_->add(deadline, std::move(wake));
}

void SystemClock::cancelWake(WakeId id) {
    // An id comes from wakeAt, so the timers exist by then.
    if (timers_) timers_->remove(id);
}

void SystemClock::pauseUntil(MonotonicTime deadline, std::stop_token stop) const {
    // sleepUnlessStopped bounds each round to a day; the rounds go on until
    // the continuous clock (which a suspend moves on) has reached the
    // deadline.
    constexpr double longestRound = 86'400;
    while (true) {
        if (stop.stop_requested()) throw RecordSyncCancelled();
        const auto left = deadline - readContinuousClock();
        if (left <= MonotonicTime::duration::zero()) return;
        const double seconds = std::chrono::duration<double>(left).count();
        sleepUnlessStopped(seconds < longestRound ? seconds : longestRound, stop);
    }
}

}  // namespace vevu
