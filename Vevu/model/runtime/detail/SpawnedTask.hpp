// The state one spawned task shares with every task it awaits (its tree):
// the main executor their resumptions go through, the stop state that
// cancels them together, whether the runtime still keeps them, and the
// outcome that handles of the task read. Internal to the runtime.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "platform/exec/MainExecutor.hpp"

namespace vevu::async {
class Runtime;
}

namespace vevu::async::detail {

struct SpawnedTask {
    explicit SpawnedTask(exec::MainExecutor executor) : main(std::move(executor)) {}
    // Logs a failure that no handle ever read (never its text).
    virtual ~SpawnedTask();
    SpawnedTask(const SpawnedTask&) = delete;
    SpawnedTask& operator=(const SpawnedTask&) = delete;

    // Resumes `handle` on a later turn of the tree's main executor, unless
    // the runtime has taken the tree down by then. Safe from any thread.
    static void resumeLater(const std::shared_ptr<SpawnedTask>& tree, std::coroutine_handle<> handle);

    // A task of another tree that awaits this one's end.
    struct Waiter {
        std::shared_ptr<SpawnedTask> tree;
        std::coroutine_handle<> handle;
    };

    // Main thread: the task has ended (with `failure` when it failed).
    // Wakes every waiter on a later turn.
    void finish();
    // Main thread: rethrows the failure the task ended with, if any.
    void rethrowFailure();

    const exec::MainExecutor main;
    std::stop_source stop;
    // Set by the runtime; main thread only.
    Runtime* runtime = nullptr;
    std::coroutine_handle<> root;  // the outermost frame while it lives
    bool standing = true;          // false once the runtime took the tree down
    bool finished = false;
    std::exception_ptr failure;
    bool failureSeen = false;
    std::vector<Waiter> waiters;
};

// A spawned task with a value: what its handles read once it has finished.
template <class T>
struct SpawnedResult final : SpawnedTask {
    using SpawnedTask::SpawnedTask;
    std::optional<T> value;
};

template <>
struct SpawnedResult<void> final : SpawnedTask {
    using SpawnedTask::SpawnedTask;
};

}  // namespace vevu::async::detail
