// offMain(work): runs blocking work (a service call, PBKDF2, a bulk file
// write) on the runtime's pool and resumes the awaiting task on the main
// thread with its value, or with the exception it threw, of the same type.
//
//     auto unlock = [passphrase = std::move(typed), config] { return Vault::unlockWithPassphrase(passphrase, config); };
//     const SymmetricKey key = co_await async::offMain(unlock);
//     auto pull = [engine, snapshot](std::stop_token stop) { return engine.pull(snapshot, state, 0, false, stop); };
//     const auto result = co_await async::offMain(pull);
//
// - The work is a named callable that offMain takes over (moves from; a
//   const one is copied): g++ 12 destroys a lambda written inside a
//   co_await expression twice (see Task.hpp), so a lambda there does not
//   compile.
// - The work takes no argument or a std::stop_token, and owns what it uses:
//   capture values (moved), never references to the task's locals. It runs
//   on another thread: it must not touch the model.
// - Cancelling the task (TaskHandle::cancel) asks the work to stop through
//   its token and resumes the task at once, on a later turn, with
//   TaskCancelled; the work runs on to its end somewhere else, and its late
//   value or failure is dropped. A task already cancelled does not start the
//   work.
// - Exactly one resumption: the end of the work and the cancellation race
//   through a ResumeOnce.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>

#include "Vevu/model/runtime/ResumeOnce.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"

namespace vevu::async {
namespace detail {

template <class Work>
decltype(auto) invokeWork(Work& work, std::stop_token stop) {
    if constexpr (std::is_invocable_v<Work&, std::stop_token>) {
        return work(std::move(stop));
    } else {
        return work();
    }
}

template <class Work>
using WorkResult = decltype(invokeWork(std::declval<Work&>(), std::stop_token{}));

// Shared by the awaiting task and the pool thread that runs the work.
template <class R>
struct OffMainCall {
    using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

    ResumeOnce once;
    std::stop_source workStop;
    // Left by the racer that won, read by the task after it resumed.
    std::optional<Stored> value;
    std::exception_ptr failure;
    bool cancelled = false;
};

template <class Work>
class OffMainAwaiter {
public:
    using R = WorkResult<Work>;
    static_assert(!std::is_reference_v<R>, "offMain work returns a value, not a reference");

    explicit OffMainAwaiter(Work work) : work_(std::move(work)) {}
    // Awaited where it is made: `co_await offMain(...)`.
    OffMainAwaiter(const OffMainAwaiter&) = delete;
    OffMainAwaiter& operator=(const OffMainAwaiter&) = delete;
    // A frame taken down while its work runs tells the work to stop.
    ~OffMainAwaiter() {
        if (call_) call_->workStop.request_stop();
    }

    bool await_ready() const noexcept { return false; }

    template <TaskPromise Promise>
    void await_suspend(std::coroutine_handle<Promise> self) {
        const PromiseBase& promise = self.promise();
        call_ = std::make_shared<OffMainCall<R>>();
        call_->once.store([tree = promise.tree, self] { SpawnedTask::resumeLater(tree, self); });
        const std::stop_token taskStop = promise.tree->stop.get_token();
        if (taskStop.stop_requested()) {
            cancel(call_);
            return;
        }
        promise.runtime->pool().submit(
            [call = call_, work = std::make_shared<Work>(std::move(work_))] { run(*call, *work); });
        onCancel_.emplace(taskStop, Canceller{call_});
    }

    R await_resume() {
        onCancel_.reset();
        if (call_->cancelled) throw TaskCancelled();
        if (call_->failure) std::rethrow_exception(call_->failure);
        if constexpr (!std::is_void_v<R>) return std::move(*call_->value);
    }

private:
    struct Canceller {
        std::shared_ptr<OffMainCall<R>> call;
        void operator()() const noexcept { cancel(call); }
    };

    static void cancel(const std::shared_ptr<OffMainCall<R>>& call) noexcept {
        call->workStop.request_stop();
        call->once.resume([&] { call->cancelled = true; });
    }

    // On the pool: the value or failure reaches the task only if the work
    // wins the race.
    static void run(OffMainCall<R>& call, Work& work) noexcept {
        try {
            if constexpr (std::is_void_v<R>) {
                invokeWork(work, call.workStop.get_token());
                call.once.resume([&] { call.value.emplace(); });
            } else {
                R result = invokeWork(work, call.workStop.get_token());
                call.once.resume([&] { call.value.emplace(std::move(result)); });
            }
        } catch (...) {
            std::exception_ptr failure = std::current_exception();
            call.once.resume([&] { call.failure = std::move(failure); });
        }
    }

    Work work_;
    std::shared_ptr<OffMainCall<R>> call_;
    std::optional<std::stop_callback<Canceller>> onCancel_;
};

}  // namespace detail

// Work that offMain takes: callable with nothing or with a stop token.
template <class Work>
concept OffMainWork = std::is_invocable_v < std::decay_t<Work>
& > || std::is_invocable_v<std::decay_t<Work>&, std::stop_token>;

template <OffMainWork Work>
[[nodiscard]] auto offMain(Work&& work) {
    static_assert(std::is_lvalue_reference_v<Work>,
                  "give offMain a named work: g++ 12 destroys a lambda written inside co_await twice");
    using Owned = std::remove_cvref_t<Work>;
    if constexpr (std::is_const_v<std::remove_reference_t<Work>>) {
        return detail::OffMainAwaiter<Owned>(Owned(work));
    } else {
        return detail::OffMainAwaiter<Owned>(std::move(work));
    }
}

}  // namespace vevu::async
