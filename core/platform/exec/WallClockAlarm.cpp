#include "platform/exec/WallClockAlarm.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>

namespace vevu::exec {
namespace {

// The latest time the kernel is asked for: far beyond any reminder, well
// inside a 64-bit count of seconds.
constexpr double latestMs = 1e15;

std::system_error systemError(const char* what) { return {errno, std::generic_category(), what}; }

// The time as the kernel takes it; a time that passed, or one that is not a
// number, becomes the first nanosecond (zero would disarm the timer).
timespec kernelTime(double ms) {
    if (!(ms >= 1)) return {0, 1};
    const double bounded = std::fmin(ms, latestMs);
    const double wholeSeconds = std::floor(bounded / 1000);
    const double nanoseconds = std::floor((bounded - wholeSeconds * 1000) * 1e6);
    timespec at{};
    at.tv_sec = static_cast<time_t>(wholeSeconds);
    at.tv_nsec = static_cast<long>(std::fmin(std::fmax(nanoseconds, 0), 999'999'999));
    return at;
}

}  // namespace

struct WallClockAlarm::Shared {
    MainExecutor main;
    Task onWake;
    int timer = -1;
    int stop = -1;
    std::thread waiter;
    // Read and written on the main executor's thread only.
    bool alive = true;

    ~Shared() {
        if (timer >= 0) ::close(timer);
        if (stop >= 0) ::close(stop);
    }

    void arm(const timespec& at) const {
        itimerspec spec{};
        spec.it_value = at;
        // Cancel-on-set makes a change of the clock end the wait, so the
        // owner looks again at once.
        if (::timerfd_settime(timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0) {
            throw systemError("timerfd_settime");
        }
    }

    void wait(const std::shared_ptr<Shared>& self) const {
        pollfd fds[2] = {{timer, POLLIN, 0}, {stop, POLLIN, 0}};
        while (true) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents != 0) return;
            if (fds[0].revents == 0) continue;
            std::uint64_t expirations = 0;
            // ECANCELED: the clock was set. Either way the owner looks again.
            const ssize_t got = ::read(timer, &expirations, sizeof expirations);
            if (got < 0 && errno != ECANCELED) continue;
            if (got < 0) {
                // Stays cancelled until armed again; park it until the owner does.
                itimerspec never{};
                ::timerfd_settime(timer, 0, &never, nullptr);
            }
            main([self] {
                if (self->alive) self->onWake();
            });
        }
    }
};

WallClockAlarm::WallClockAlarm(MainExecutor main, Task onWake) : shared_(std::make_shared<Shared>()) {
    shared_->main = std::move(main);
    shared_->onWake = std::move(onWake);
    shared_->timer = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (shared_->timer < 0) throw systemError("timerfd_create");
    shared_->stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (shared_->stop < 0) throw systemError("eventfd");
    // The thread keeps the shared part alive while it may still post.
    shared_->waiter = std::thread([self = shared_] { self->wait(self); });
}

WallClockAlarm::~WallClockAlarm() {
    shared_->alive = false;
    const std::uint64_t one = 1;
    if (::write(shared_->stop, &one, sizeof one) < 0) {
        // The event counter cannot overflow with one write; nothing to do.
    }
    if (shared_->waiter.joinable()) shared_->waiter.join();
}

void WallClockAlarm::wakeAt(double ms) { shared_->arm(kernelTime(ms)); }

void WallClockAlarm::cancel() {
    itimerspec never{};
    ::timerfd_settime(shared_->timer, 0, &never, nullptr);
}

}  // namespace vevu::exec
