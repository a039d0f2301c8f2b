// A main executor that runs its tasks only when its owner pumps it: the
// stand-in for the app's event loop in tests and benchmarks. The thread that
// pumps it plays the model's thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/exec/MainExecutor.hpp"

namespace vevu::exec {

class ManualExecutor {
public:
    ManualExecutor();
    // Tasks still queued are dropped, and so is every later post through a
    // port handed out before.
    ~ManualExecutor();
    ManualExecutor(const ManualExecutor&) = delete;
    ManualExecutor& operator=(const ManualExecutor&) = delete;

    // The port that posts into this executor. Copies may be kept by services
    // that outlive the executor: their posts are then dropped.
    [[nodiscard]] MainExecutor port() const;

    // Runs the tasks queued at the time of the call, in order, on the calling
    // thread; tasks posted meanwhile wait for the next call. Gives how many
    // ran. A task that throws stops the run; the tasks after it stay queued.
    [[nodiscard]] std::size_t runPending();

    // Runs tasks as they arrive until `done` holds (asked before waiting and
    // after every task) or the timeout passes. True when `done` held.
    [[nodiscard]] bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    // Runs tasks as they arrive for the whole duration.
    void runFor(std::chrono::milliseconds duration);

    [[nodiscard]] std::size_t pendingCount() const;

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

}  // namespace vevu::exec
