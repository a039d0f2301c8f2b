/*
 * Runs submitted tasks in order on one worker thread. Submitting appends to tasks_ under mutex_
 * and signals wake_; the worker takes the front task and runs it with the mutex released, so a
 * task may itself queue more. Waiting for a task is built on the same path, with a completion flag
 * local to the call.
 */
#include "storage/SerialQueue.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace vevu {

SerialQueue::SerialQueue() : thread_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialQueue::sync(const Task& task) {
    // Checked before queueing, because the worker cannot reach a new task while it is still inside
    // the current one.
    if (isCurrent()) {
#ifndef NDEBUG
        std::fputs("SerialQueue::sync called from a task of the same queue: it would wait for itself\n", stderr);
        std::abort();
#else
        task();
        return;
#endif
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    // Capturing locals by reference works because this call does not return before `done` is set.
    async([&] {
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        // Notify while holding the lock: the waiter may return and destroy
        // the condition variable as soon as it sees `done`.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

bool SerialQueue::isCurrent() const noexcept { return std::this_thread::get_id() == thread_.get_id(); }

void SerialQueue::run() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Testing for emptiness rather than stopping_ drains the queue: with three tasks left
            // at destruction, all three run first.
            if (tasks_.empty()) return;  // stopping, and nothing left to run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace vevu
