#include "Vevu/model/runtime/Runtime.hpp"

#include <algorithm>

namespace vevu::async {

Runtime::Runtime(exec::MainExecutor main, Clock& clock) : Runtime(std::move(main), clock, WorkPool::defaultSize()) {}

Runtime::Runtime(exec::MainExecutor main, Clock& clock, std::size_t poolThreads)
    : main_(std::move(main)), clock_(clock), pool_(poolThreads) {}

Runtime::~Runtime() {
    // First every tree stops standing, so that no resumption already posted
    // runs; then the frames go, each taking the tasks it awaits with it.
    // Their waits let go of clocks and stop their work on the pool, which
    // the pool's own end then waits for.
    const std::vector<std::shared_ptr<detail::SpawnedTask>> trees = std::move(live_);
    live_.clear();
    for (const auto& tree : trees) tree->standing = false;
    for (const auto& tree : trees) {
        if (const std::coroutine_handle<> root = std::exchange(tree->root, {})) root.destroy();
    }
}

void Runtime::start(std::shared_ptr<detail::SpawnedTask> tree, Task<void> root) {
    const std::coroutine_handle<detail::Promise<void>> frame = root.release();
    detail::Promise<void>& promise = frame.promise();
    promise.runtime = this;
    promise.tree = tree;
    tree->runtime = this;
    tree->root = frame;
    live_.push_back(tree);
    main_([tree] {
        if (tree->standing && tree->root) tree->root.resume();
    });
}

void Runtime::forget(const std::shared_ptr<detail::SpawnedTask>& tree) noexcept {
    const auto found = std::find(live_.begin(), live_.end(), tree);
    if (found == live_.end()) return;
    // Order does not matter: swap the last one in.
    std::iter_swap(found, live_.end() - 1);
    live_.pop_back();
}

namespace detail {

void PromiseBase::finishTree(std::coroutine_handle<> self, PromiseBase& promise) noexcept {
    // Kept here: the frame that holds the promise goes below.
    const std::shared_ptr<SpawnedTask> tree = std::move(promise.tree);
    if (promise.failure && !tree->failure) tree->failure = promise.failure;
    tree->root = {};
    self.destroy();
    if (tree->runtime != nullptr) tree->runtime->forget(tree);
    tree->finish();
}

}  // namespace detail
}  // namespace vevu::async
