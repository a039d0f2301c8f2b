// The promise of async::Task: what a task frame knows of its place in the
// runtime. Internal to the runtime; awaitables read it through
// `PromiseBase` (see awaitedFrom below).
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Vevu/model/runtime/detail/SpawnedTask.hpp"

namespace vevu::async {
template <class T>
class Task;
}

namespace vevu::async::detail {

struct PromiseBase {
    // The runtime and tree the task runs in: given by the task that awaits
    // it, or by spawn for the outermost one.
    Runtime* runtime = nullptr;
    std::shared_ptr<SpawnedTask> tree;
    // The task that awaits this one; none for the outermost task of a tree.
    std::coroutine_handle<> continuation;
    std::exception_ptr failure;

    // Tasks are lazy: a task starts when it is awaited or spawned.
    std::suspend_always initial_suspend() const noexcept { return {}; }

    // At the end the awaiting task is resumed on a later turn; the outermost
    // task of a tree reports to its tree and frees its own frame.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> self) noexcept {
            PromiseBase& promise = self.promise();
            if (promise.continuation) {
                SpawnedTask::resumeLater(promise.tree, promise.continuation);
                return;
            }
            finishTree(self, promise);
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() noexcept { failure = std::current_exception(); }

    // The end of a tree's outermost task (defined in Runtime.cpp).
    static void finishTree(std::coroutine_handle<> self, PromiseBase& promise) noexcept;
};

// The promise of a frame that awaits: only tasks of this runtime may await
// its awaitables, which read the tree and runtime from here.
template <class Promise>
concept TaskPromise = std::derived_from<Promise, PromiseBase>;

template <class T>
struct Promise final : PromiseBase {
    std::optional<T> value;

    Task<T> get_return_object() noexcept;
    void return_value(T given) { value.emplace(std::move(given)); }
    T takeResult() {
        if (failure) std::rethrow_exception(failure);
        return std::move(*value);
    }
};

template <>
struct Promise<void> final : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() const noexcept {}
    void takeResult() const {
        if (failure) std::rethrow_exception(failure);
    }
};

}  // namespace vevu::async::detail
