// The errors the runtime itself raises inside a task.
#pragma once

#include <stdexcept>

namespace vevu::async {

// A wait ended because its task was cancelled (TaskHandle::cancel): a sleep,
// a call off the main thread or a reply that the task no longer waits for.
// Cancellation is cooperative: code that runs without waiting is never
// interrupted, and a task that catches this error may go on.
class TaskCancelled : public std::runtime_error {
public:
    TaskCancelled() : std::runtime_error("The task was cancelled.") {}
};

// A reply the task waited for (async::reply) can no longer come: the one
// who was to answer let go of the answer without giving it.
class NoReply : public std::runtime_error {
public:
    NoReply() : std::runtime_error("The answer was dropped without a reply.") {}
};

}  // namespace vevu::async
