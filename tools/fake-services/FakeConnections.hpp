// Which TCP connection carries the request being handled, and closing it
// without an answer.
//
// The HTTP server runs each accepted connection, all its requests in turn,
// as one task on one thread; the task queue below numbers the tasks, so the
// handler's thread knows its connection's number.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <httplib.h>

namespace vevu::fake {

class ConnectionTaskQueue : public httplib::TaskQueue {
public:
    explicit ConnectionTaskQueue(std::size_t threads);
    void enqueue(std::function<void()> task) override;
    void shutdown() override;

private:
    httplib::ThreadPool pool_;
    std::atomic<std::uint64_t> nextConnection_{1};
};

// The number of the connection the calling thread serves; 0 outside one.
[[nodiscard]] std::uint64_t currentConnection() noexcept;

// Shuts the request's connection down in both directions: the client sees it
// close with no answer, and the server's own answer goes nowhere.
void dropConnection(const httplib::Request& request);

}  // namespace vevu::fake
