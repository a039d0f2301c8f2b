// blockOnMain(post, runtime, stop, make): the way back from blocking work on
// the pool to the model. A core routine that runs on a pool thread and calls
// back into the model for each item (a mailbox pull filing one message at a
// time) hands each callback to the main thread as a task and blocks until
// that task has ended:
//
//     auto work = [post = runtime.mainExecutor(), &runtime, make](std::stop_token stop) {
//         return MailboxPull::run(..., [&](const CaptureRequest& request) {
//             return async::blockOnMain(post, runtime, stop, [&] { return model.fileMailboxCapture(request); });
//         });
//     };
//     co_await async::offMain(work);
//
// - Called on a pool thread, never on the main one (it would wait on itself).
// - `make` is called on the main thread and makes the task; it may read and
//   change the model there, and it is called at most once.
// - Gives the task's value or throws its failure. Throws TaskCancelled
//   without starting the task, or without waiting for its end, once `stop`
//   is requested: the offMain work that blocks is being abandoned (its task
//   was cancelled, or the runtime is going), and the runtime is touched only
//   while `stop` has not been requested.
#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu::async {
namespace detail {

template <class T>
struct MainCall {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    std::mutex mutex;
    std::condition_variable_any ended;
    std::optional<Stored> value;
    std::exception_ptr failure;
    bool done = false;

    void finish(std::optional<Stored> result, std::exception_ptr error) {
        const std::lock_guard guard(mutex);
        value = std::move(result);
        failure = std::move(error);
        done = true;
        ended.notify_all();
    }
};

}  // namespace detail

template <class Make>
auto blockOnMain(const exec::MainExecutor& post, Runtime& runtime, std::stop_token stop, Make make)
    -> detail::TaskValue<detail::MadeTask<Make>> {
    using T = detail::TaskValue<detail::MadeTask<Make>>;
    auto call = std::make_shared<detail::MainCall<T>>();
    post([call, stop, &runtime, make = std::move(make)]() mutable {
        if (stop.stop_requested()) {
            call->finish(std::nullopt, std::make_exception_ptr(TaskCancelled()));
            return;
        }
        auto body = [call, make = std::move(make)]() mutable -> Task<> {
            try {
                auto task = make();
                if constexpr (std::is_void_v<T>) {
                    co_await std::move(task);
                    call->finish(true, nullptr);
                } else {
                    T value = co_await std::move(task);
                    call->finish(std::move(value), nullptr);
                }
            } catch (...) {
                call->finish(std::nullopt, std::current_exception());
            }
        };
        (void)spawn(runtime, std::move(body));
    });
    std::unique_lock guard(call->mutex);
    if (!call->ended.wait(guard, stop, [&] { return call->done; })) throw TaskCancelled();
    if (call->failure) std::rethrow_exception(call->failure);
    if constexpr (!std::is_void_v<T>) return std::move(*call->value);
}

}  // namespace vevu::async
