// The runtime of the app model: the one thread that owns the model (reached
// through its main executor), the pool that runs blocking work, and the
// clock that times sleeps. The app makes one for the life of the process
// over qtMainExecutor(); tests make one over exec::ManualExecutor and a fake
// clock and pump it themselves.
//
//     async::Runtime runtime(qtMainExecutor(), clock);
//     async::TaskHandle<> launch = async::spawn(runtime, model.bootstrap());
//
// spawn(...) starts a task of its own, a new tree: it starts on a later turn,
// never inside its caller; cancelling the caller never cancels it; its
// handle (TaskHandle.hpp) cancels it, tells its end and is awaited for its
// value. A task that nobody awaits and that fails is logged, without its
// text.
//
// Main thread only (but for what WorkPool and the executor allow). When the
// runtime goes, the tasks that have not ended are destroyed where they wait,
// their work on the pool is asked to stop, and no resumption runs
// afterwards. So the runtime goes before what its tasks use: the model keeps
// it as its last member, or its owner destroys it first. The executor and
// the clock it was given outlive it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/model/runtime/TaskHandle.hpp"
#include "Vevu/model/runtime/WorkPool.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu {
class Clock;
}

namespace vevu::async {

class Runtime {
public:
    // A pool of WorkPool::defaultSize() threads.
    Runtime(exec::MainExecutor main, Clock& clock);
    Runtime(exec::MainExecutor main, Clock& clock, std::size_t poolThreads);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    [[nodiscard]] const exec::MainExecutor& mainExecutor() const noexcept { return main_; }
    [[nodiscard]] Clock& clock() const noexcept { return clock_; }
    [[nodiscard]] WorkPool& pool() noexcept { return pool_; }
    // Spawned tasks that have not ended.
    [[nodiscard]] std::size_t liveTasks() const noexcept { return live_.size(); }

    // For spawn: makes `root` the outermost task of `tree` and starts it on
    // a later turn.
    void start(std::shared_ptr<detail::SpawnedTask> tree, Task<void> root);
    // For the end of a tree: the runtime lets go of it.
    void forget(const std::shared_ptr<detail::SpawnedTask>& tree) noexcept;

private:
    exec::MainExecutor main_;
    Clock& clock_;
    std::vector<std::shared_ptr<detail::SpawnedTask>> live_;
    // Last, so that its threads stop after the tasks that wait on them.
    WorkPool pool_;
};

namespace detail {

template <class T>
using TaskValue = typename T::value_type;

template <class Make>
using MadeTask = std::invoke_result_t<Make&>;

template <class T>
inline constexpr bool isTask = false;
template <class T>
inline constexpr bool isTask<Task<T>> = true;

// A callable that makes a task.
template <class Make>
concept TaskMaker = std::is_invocable_v<Make&> && isTask<std::invoke_result_t<Make&>>;

// The outermost frame of a spawned tree: runs what `make` gives and leaves
// its outcome in the tree. `make` is a parameter, so it lives as long as the
// frame: a lambda's captures outlive the task it makes.
template <class T, class Make>
Task<void> runSpawned(std::shared_ptr<SpawnedResult<T>> tree, Make make) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await make();
        } else {
            T value = co_await make();
            tree->value.emplace(std::move(value));
        }
    } catch (...) {
        tree->failure = std::current_exception();
    }
}

}  // namespace detail

// Spawns a task made by `make` (a callable that returns a Task); `make` is
// kept until the task ends, so a lambda coroutine may capture what it uses:
//
//     async::spawn(runtime, [this, id] () -> async::Task<> { co_await refresh(id); });
template <detail::TaskMaker Make>
auto spawn(Runtime& runtime, Make make) -> TaskHandle<detail::TaskValue<detail::MadeTask<Make>>> {
    using T = detail::TaskValue<detail::MadeTask<Make>>;
    auto tree = std::make_shared<detail::SpawnedResult<T>>(runtime.mainExecutor());
    runtime.start(tree, detail::runSpawned<T>(tree, std::move(make)));
    return TaskHandle<T>(std::move(tree));
}

// Spawns a task already made (a member coroutine, a free coroutine).
template <class T>
TaskHandle<T> spawn(Runtime& runtime, Task<T> task) {
    return spawn(runtime, [made = std::move(task)]() mutable { return std::move(made); });
}

}  // namespace vevu::async
