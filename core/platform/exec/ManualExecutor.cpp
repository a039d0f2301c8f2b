#include "platform/exec/ManualExecutor.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace vevu::exec {

// Shared with every port handed out, so that a post after the executor is
// gone finds a closed queue instead of a dangling one.
struct ManualExecutor::Queue {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Task> tasks;
    bool closed = false;

    void post(Task task) {
        {
            const std::lock_guard guard(lock);
            if (closed || !task) return;
            tasks.push_back(std::move(task));
        }
        arrived.notify_one();
    }

    // The next task, waiting for one until the deadline; empty when none came.
    Task next(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock guard(lock);
        arrived.wait_until(guard, deadline, [this] { return !tasks.empty(); });
        if (tasks.empty()) return {};
        Task task = std::move(tasks.front());
        tasks.pop_front();
        return task;
    }
};

ManualExecutor::ManualExecutor() : queue_(std::make_shared<Queue>()) {}

ManualExecutor::~ManualExecutor() {
    std::deque<Task> dropped;
    {
        const std::lock_guard guard(queue_->lock);
        queue_->closed = true;
        dropped.swap(queue_->tasks);
    }
    // The dropped tasks are destroyed here, outside the lock: what they hold
    // may post again.
}

MainExecutor ManualExecutor::port() const {
    std::weak_ptr<Queue> weak = queue_;
    return [weak](Task task) {
        if (const auto queue = weak.lock()) queue->post(std::move(task));
    };
}

std::size_t ManualExecutor::runPending() {
    std::deque<Task> batch;
    {
        const std::lock_guard guard(queue_->lock);
        batch.swap(queue_->tasks);
    }
    std::size_t ran = 0;
    while (!batch.empty()) {
        Task task = std::move(batch.front());
        batch.pop_front();
        try {
            task();
        } catch (...) {
            // Put back what has not run, ahead of anything posted meanwhile.
            const std::lock_guard guard(queue_->lock);
            queue_->tasks.insert(queue_->tasks.begin(), std::make_move_iterator(batch.begin()),
                                 std::make_move_iterator(batch.end()));
            throw;
        }
        ++ran;
    }
    return ran;
}

bool ManualExecutor::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (Task task = queue_->next(deadline)) task();
    }
    return true;
}

void ManualExecutor::runFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Task task = queue_->next(deadline)) task();
    }
}

std::size_t ManualExecutor::pendingCount() const {
    const std::lock_guard guard(queue_->lock);
    return queue_->tasks.size();
}

}  // namespace vevu::exec
