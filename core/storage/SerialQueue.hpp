// One background thread that runs tasks one at a time, in the order they
// were submitted: the writer behind the on-disk vault.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vevu {

class SerialQueue {
public:
    using Task = std::function<void()>;

    SerialQueue();
    // Runs every task already submitted, then stops the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues the task and returns at once. A task must not throw; one that
    // does ends the process, as an escaped exception on any thread does.
    void async(Task task);

    // Queues the task and waits until it has run, so it sees everything that
    // earlier tasks did; an exception it throws reaches the caller.
    //
    // Calling this from a task of the same queue is a programming error: the
    // task would wait for itself. Debug builds stop the process with a
    // message; release builds run the task at once on the calling thread, so
    // the mistake never hangs the app (the task then runs before the ones
    // still queued).
    void sync(const Task& task);

    // True on the queue's own thread.
    [[nodiscard]] bool isCurrent() const noexcept;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::thread thread_;  // last, so that it starts after the fields it uses
};

}  // namespace vevu
