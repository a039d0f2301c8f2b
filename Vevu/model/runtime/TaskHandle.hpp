// TaskHandle<T>: the handle of a spawned task (async::spawn). It cancels the
// task, tells whether it has ended, and is awaited for its value:
//
//     async::TaskHandle<bool> pull = async::spawn(runtime, syncNow());
//     ...
//     bool synced = co_await pull;   // rethrows what the task threw
//     pull.cancel();                 // no effect once it has ended
//
// Handles are shared and cheap to copy; two handles are equal only when they
// belong to the same task. A TaskHandle<> (void) is made from any handle and
// forgets the value: the form the model keeps in its fields.
//
// Main thread only. Awaiting a handle waits for the end of the task whatever
// happens to the awaiter: cancelling the awaiter does not end the wait.
#pragma once

#include <algorithm>
#include <coroutine>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "Vevu/model/runtime/detail/Promise.hpp"
#include "Vevu/model/runtime/detail/SpawnedTask.hpp"

namespace vevu::async {

template <class T = void>
class TaskHandle;

namespace detail {

// Waits for a spawned task's end from a task of any tree.
struct EndAwaiter {
    std::shared_ptr<SpawnedTask> awaited;
    std::coroutine_handle<> suspended;

    bool await_ready() const noexcept { return false; }
    template <TaskPromise Promise>
    void await_suspend(std::coroutine_handle<Promise> self) {
        const std::shared_ptr<SpawnedTask>& tree = self.promise().tree;
        if (awaited->finished) {
            SpawnedTask::resumeLater(tree, self);
            return;
        }
        suspended = self;
        awaited->waiters.push_back({tree, self});
    }
    // Taken down before the end came: the awaited task must not wake a
    // frame that is gone.
    ~EndAwaiter() {
        if (!suspended || !awaited || awaited->finished) return;
        std::erase_if(awaited->waiters, [this](const SpawnedTask::Waiter& w) { return w.handle == suspended; });
    }
    EndAwaiter(std::shared_ptr<SpawnedTask> task) : awaited(std::move(task)) {}
    EndAwaiter(EndAwaiter&& other) noexcept
        : awaited(std::move(other.awaited)), suspended(std::exchange(other.suspended, {})) {}
    EndAwaiter(const EndAwaiter&) = delete;
    EndAwaiter& operator=(const EndAwaiter&) = delete;
    EndAwaiter& operator=(EndAwaiter&&) = delete;
};

}  // namespace detail

template <class T>
class TaskHandle {
public:
    explicit TaskHandle(std::shared_ptr<detail::SpawnedResult<T>> state) : state_(std::move(state)) {}

    // Asks the task to stop: its current and later waits end with
    // TaskCancelled (Task.hpp). Tasks it spawned go on.
    void cancel() const noexcept { state_->stop.request_stop(); }
    [[nodiscard]] bool done() const noexcept { return state_->finished; }

    // The value of a task that has ended, for code outside tasks (tests,
    // bridges to callbacks); rethrows its failure. std::logic_error while
    // it runs.
    [[nodiscard]] T get() const {
        if (!state_->finished) throw std::logic_error("the task has not ended");
        state_->rethrowFailure();
        if constexpr (!std::is_void_v<T>) return *state_->value;
    }

    // Waits for the end; gives the value (a copy) or rethrows the failure.
    auto operator co_await() const {
        struct Awaiter : detail::EndAwaiter {
            std::shared_ptr<detail::SpawnedResult<T>> state;
            T await_resume() const {
                state->rethrowFailure();
                if constexpr (!std::is_void_v<T>) return *state->value;
            }
        };
        return Awaiter{{state_}, state_};
    }

    friend bool operator==(const TaskHandle& a, const TaskHandle& b) noexcept { return a.state_ == b.state_; }

private:
    template <class>
    friend class TaskHandle;
    std::shared_ptr<detail::SpawnedResult<T>> state_;
};

template <>
class TaskHandle<void> {
public:
    explicit TaskHandle(std::shared_ptr<detail::SpawnedTask> state) : state_(std::move(state)) {}
    // Any handle, without its value.
    template <class T>
    TaskHandle(const TaskHandle<T>& typed) : state_(typed.state_) {}  // NOLINT: converts on purpose

    void cancel() const noexcept { state_->stop.request_stop(); }
    [[nodiscard]] bool done() const noexcept { return state_->finished; }
    void get() const {
        if (!state_->finished) throw std::logic_error("the task has not ended");
        state_->rethrowFailure();
    }

    // Waits for the end; rethrows the failure.
    auto operator co_await() const {
        struct Awaiter : detail::EndAwaiter {
            void await_resume() const { awaited->rethrowFailure(); }
        };
        return Awaiter{{state_}};
    }

    friend bool operator==(const TaskHandle& a, const TaskHandle& b) noexcept { return a.state_ == b.state_; }

private:
    std::shared_ptr<detail::SpawnedTask> state_;
};

}  // namespace vevu::async
