// A fixed set of threads for blocking work: service calls, key derivation,
// bulk file writes. The runtime owns one (async::offMain puts work on it);
// nothing else starts threads for such work.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vevu::async {

class WorkPool {
public:
    // The number of threads a pool has by default: one per hardware thread,
    // at least two, so that one long call never holds up every other.
    [[nodiscard]] static std::size_t defaultSize() noexcept;

    // Starts `threads` threads (at least one).
    explicit WorkPool(std::size_t threads);
    // Drops the jobs that have not started and waits for those that have.
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Queues a job; the next free thread runs it. Jobs start in the order
    // queued. A job must not throw. Safe from any thread.
    void submit(std::function<void()> job);

    [[nodiscard]] std::size_t size() const noexcept { return threads_.size(); }

private:
    void work();

    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vevu::async
