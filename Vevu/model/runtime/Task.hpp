// Task<T>: an asynchronous function of the app model, a C++20 coroutine that
// runs on the main thread and returns a T (or fails with an exception).
//
//     async::Task<std::size_t> AppModel::countLater() {
//         co_await runtime_.clock().sleep(2);                     // other turns run meanwhile
//         auto decode = [text = stored] { return decodeRows(text); };
//         const auto rows = co_await async::offMain(decode);      // on the pool
//         co_return rows.size();
//     }
//
// Rules (see Vevu/README.md for the whole runtime):
// - A task is lazy: it starts when it is awaited (`co_await std::move(task)`
//   or `co_await makeTask()`) or spawned (async::spawn), never on creation.
//   Its body runs on until its first wait inside the awaiting turn.
// - Every resumption is posted through the runtime's main executor, never
//   run inline: after each `co_await`, the task goes on in a later turn, so
//   other work may have changed the model meanwhile.
// - An awaited task belongs to its awaiter's tree: cancelling the spawned
//   task cancels every task it awaits. Spawned tasks are trees of their own.
// - Failures travel as exceptions: a task that throws makes its awaiter's
//   `co_await` throw the same exception.
// - A task frame keeps what it refers to only by its parameters: take
//   values, not references to a caller's locals; a member coroutine needs
//   its object to outlive it. Never write a capturing lambda coroutine that
//   outlives its lambda; give spawn the lambda itself (async::spawn keeps it).
// - g++ 12 (Debian 12's compiler) destroys twice a lambda or a braced
//   aggregate (`Type{...}`) that is written inside a co_await expression. So
//   never write one there: name it in a statement before
//   (`auto work = [...]{...}; co_await async::offMain(work);`), and give
//   awaitables constructors. offMain and reply accept only named callables,
//   and a braced argument there fails to compile.
#pragma once

#include <coroutine>
#include <utility>

#include "Vevu/model/runtime/detail/Promise.hpp"

namespace vevu::async {

template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using value_type = T;

    Task(Task&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            frame_ = std::exchange(other.frame_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // A task that never ran, or has ended, goes with its object.
    ~Task() { destroy(); }

    // Starts the task in the awaiter's tree and resumes the awaiter on a
    // later turn after it ended, with its value or its failure.
    struct Awaiter {
        std::coroutine_handle<promise_type> child;

        bool await_ready() const noexcept { return false; }
        template <detail::TaskPromise Parent>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Parent> parent) noexcept {
            promise_type& started = child.promise();
            const detail::PromiseBase& awaiting = parent.promise();
            started.runtime = awaiting.runtime;
            started.tree = awaiting.tree;
            started.continuation = parent;
            return child;
        }
        T await_resume() { return child.promise().takeResult(); }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{frame_}; }

    // For the runtime: hands the frame over (spawn makes it a tree's root).
    [[nodiscard]] std::coroutine_handle<promise_type> release() noexcept { return std::exchange(frame_, {}); }

private:
    friend promise_type;
    explicit Task(std::coroutine_handle<promise_type> frame) noexcept : frame_(frame) {}

    void destroy() noexcept {
        if (frame_) frame_.destroy();
        frame_ = {};
    }

    std::coroutine_handle<promise_type> frame_;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace detail
}  // namespace vevu::async
