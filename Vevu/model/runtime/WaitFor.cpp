#include "Vevu/model/runtime/WaitFor.hpp"

#include <coroutine>
#include <memory>
#include <utility>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/ResumeOnce.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"

namespace vevu::async {
namespace {

// Racer A: the end of the task, however it ended.
Task<> awaitEnd(TaskHandle<> task, std::shared_ptr<ResumeOnce> once) {
    try {
        co_await task;
    } catch (...) {
        // Only the end counts here.
    }
    once->resume();
}

// Racer B: the bound. A cancelled sleep ends the wait all the same.
Task<> awaitBound(Clock& clock, double seconds, std::shared_ptr<ResumeOnce> once) {
    try {
        co_await clock.sleep(seconds);
    } catch (const TaskCancelled&) {
        // Nobody cancels this racer; were it cancelled, the wait ends now.
    }
    once->resume();
}

// Suspends the caller, stores its resumption and starts both racers. A
// class with a constructor: g++ 12 destroys an aggregate made inside a
// co_await expression twice.
class ArmRacers {
public:
    ArmRacers(Runtime& runtime, TaskHandle<> task, double seconds)
        : runtime_(runtime), task_(std::move(task)), seconds_(seconds) {}

    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromise Promise>
    void await_suspend(std::coroutine_handle<Promise> caller) {
        once_->store([tree = caller.promise().tree, caller] { detail::SpawnedTask::resumeLater(tree, caller); });
        (void)spawn(runtime_, awaitEnd(task_, once_));
        (void)spawn(runtime_, awaitBound(runtime_.clock(), seconds_, once_));
    }
    void await_resume() const noexcept {}

private:
    Runtime& runtime_;
    TaskHandle<> task_;
    double seconds_;
    std::shared_ptr<ResumeOnce> once_ = std::make_shared<ResumeOnce>();
};

}  // namespace

Task<> waitFor(Runtime& runtime, TaskHandle<> task, double atMostSeconds) {
    co_await ArmRacers(runtime, std::move(task), atMostSeconds);
}

}  // namespace vevu::async
