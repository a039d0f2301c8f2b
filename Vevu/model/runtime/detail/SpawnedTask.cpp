#include "Vevu/model/runtime/detail/SpawnedTask.hpp"

#include <utility>

#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "platform/log/Log.hpp"

namespace vevu::async::detail {
namespace {

constexpr log::Logger kLog("tasks");

bool isCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

SpawnedTask::~SpawnedTask() {
    // A task that cannot fail by design failed, and nobody looked: say so
    // without its text, which may carry what the user wrote.
    if (failure && !failureSeen && !isCancellation(failure)) {
        kLog.error("a spawned task ended with an error that no one awaited");
    }
}

void SpawnedTask::resumeLater(const std::shared_ptr<SpawnedTask>& tree, std::coroutine_handle<> handle) {
    tree->main([tree, handle] {
        if (tree->standing) handle.resume();
    });
}

void SpawnedTask::finish() {
    finished = true;
    std::vector<Waiter> woken = std::exchange(waiters, {});
    for (const Waiter& waiter : woken) resumeLater(waiter.tree, waiter.handle);
}

void SpawnedTask::rethrowFailure() {
    if (!failure) return;
    failureSeen = true;
    std::rethrow_exception(failure);
}

}  // namespace vevu::async::detail
