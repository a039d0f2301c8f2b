#include "Vevu/model/runtime/SharedJobs.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace vevu::async {
namespace {

// The list the caller and its helpers take jobs from. Helpers hold it by a
// shared pointer, so one that starts after the caller returned finds it.
class JobList {
public:
    explicit JobList(std::vector<std::function<void()>> jobs) : jobs_(std::move(jobs)) {}

    // Runs jobs until none is left to take.
    void work() {
        while (true) {
            const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
            if (index >= jobs_.size()) return;
            std::exception_ptr failure;
            try {
                jobs_[index]();
            } catch (...) {
                failure = std::current_exception();
            }
            finish(failure);
        }
    }

    // Blocks until every job has run; throws the first failure.
    void waitForAll() {
        std::unique_lock guard(lock_);
        allDone_.wait(guard, [this] { return finished_ == jobs_.size(); });
        if (failure_) std::rethrow_exception(failure_);
    }

    [[nodiscard]] std::size_t size() const noexcept { return jobs_.size(); }

private:
    void finish(std::exception_ptr failure) {
        bool last = false;
        {
            const std::lock_guard guard(lock_);
            if (failure && !failure_) failure_ = std::move(failure);
            last = ++finished_ == jobs_.size();
        }
        if (last) allDone_.notify_all();
    }

    std::vector<std::function<void()>> jobs_;
    std::atomic<std::size_t> next_{0};
    std::mutex lock_;
    std::condition_variable allDone_;
    std::size_t finished_ = 0;
    std::exception_ptr failure_;
};

}  // namespace

void runSharedJobs(WorkPool& pool, std::size_t helpers, std::vector<std::function<void()>> jobs) {
    if (jobs.empty()) return;
    auto list = std::make_shared<JobList>(std::move(jobs));
    const std::size_t joining = std::min(helpers, list->size() - 1);
    for (std::size_t i = 0; i < joining; ++i) pool.submit([list] { list->work(); });
    list->work();
    list->waitForAll();
}

}  // namespace vevu::async
