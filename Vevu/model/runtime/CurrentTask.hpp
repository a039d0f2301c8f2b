// What a task may ask of itself:
//
//     std::stop_token stop = co_await async::stopToken();   // for a blocking call's own token
//     if (co_await async::isCancelled()) co_return;          // stop quietly
//     co_await async::nextTurn();                            // let other turns run first
//     const void* tree = co_await async::currentTree();      // who is running, for identity checks
//
// stopToken, isCancelled and currentTree answer at once, without a turn; nextTurn
// resumes the task on a later turn, like every other wait.
#pragma once

#include <coroutine>
#include <stop_token>

#include "Vevu/model/runtime/detail/Promise.hpp"

namespace vevu::async {
namespace detail {

struct StopTokenReader {
    std::stop_token token;
    bool await_ready() const noexcept { return false; }
    template <TaskPromise Promise>
    bool await_suspend(std::coroutine_handle<Promise> self) noexcept {
        token = self.promise().tree->stop.get_token();
        return false;  // no suspension: the task goes on in this turn
    }
    std::stop_token await_resume() const noexcept { return token; }
};

struct CancelledReader {
    bool cancelled = false;
    bool await_ready() const noexcept { return false; }
    template <TaskPromise Promise>
    bool await_suspend(std::coroutine_handle<Promise> self) noexcept {
        cancelled = self.promise().tree->stop.stop_requested();
        return false;
    }
    bool await_resume() const noexcept { return cancelled; }
};

struct TreeReader {
    const void* tree = nullptr;
    bool await_ready() const noexcept { return false; }
    template <TaskPromise Promise>
    bool await_suspend(std::coroutine_handle<Promise> self) noexcept {
        tree = self.promise().tree.get();
        return false;
    }
    const void* await_resume() const noexcept { return tree; }
};

struct NextTurn {
    bool await_ready() const noexcept { return false; }
    template <TaskPromise Promise>
    void await_suspend(std::coroutine_handle<Promise> self) const {
        SpawnedTask::resumeLater(self.promise().tree, self);
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// The stop token of the current task's tree: a blocking call passed it ends
// when the task is cancelled.
[[nodiscard]] inline detail::StopTokenReader stopToken() noexcept { return {}; }
// Whether the current task has been cancelled.
[[nodiscard]] inline detail::CancelledReader isCancelled() noexcept { return {}; }
// The identity of the current task's tree: the spawned task it runs in,
// awaited tasks included. Only compared, never followed.
[[nodiscard]] inline detail::TreeReader currentTree() noexcept { return {}; }
// Resumes the current task on a later turn.
[[nodiscard]] inline detail::NextTurn nextTurn() noexcept { return {}; }

}  // namespace vevu::async
