/*
 * Workers share one queue under one lock: submit() appends and wakes one worker, work() takes from
 * the front and runs the job unlocked, and the destructor stops and joins them all.
 */
#include "Vevu/model/runtime/WorkPool.hpp"

#include <algorithm>
#include <utility>

namespace vevu::async {

// hardware_concurrency() gives 0 when the count is unknown; the larger value, 2, then applies.
std::size_t WorkPool::defaultSize() noexcept { return std::max<std::size_t>(2, std::thread::hardware_concurrency()); }

WorkPool::WorkPool(std::size_t threads) {
    const std::size_t count = std::max<std::size_t>(1, threads);
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

WorkPool::~WorkPool() {
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard guard(lock_);
        // Set under the lock, so a worker between testing its condition and going to sleep cannot
        // miss notify_all().
        stopping_ = true;
        dropped.swap(jobs_);
    }
    arrived_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    // The dropped jobs go here, outside the lock: what they hold may post.
}

void WorkPool::submit(std::function<void()> job) {
    {
        const std::lock_guard guard(lock_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    arrived_.notify_one();
}

void WorkPool::work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock guard(lock_);
            arrived_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace vevu::async
