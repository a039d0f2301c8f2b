// A running loopback server for tests: a stand-in for the app's model that
// speaks the protocol through the router, the capture queue and the
// exchange, and a thread that plays the model's thread by pumping the main
// executor.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "inlets/LocalCaptureQueue.hpp"
#include "inlets/LocalExchange.hpp"
#include "inlets/LocalHttp.hpp"
#include "inlets/LocalRouter.hpp"
#include "inlets/server/LoopbackServer.hpp"
#include "platform/exec/ManualExecutor.hpp"

namespace vevu::fixtures::loopback {

inline constexpr std::string_view kToken = "tok-7Qx";
inline constexpr double kNow = 1'750'000'000'000.0;

// What the model answers, kept as simple as the protocol allows: the vault
// is open or not, and a capture is filed the moment it is received, or,
// with `filesAtOnce` off, waits in the queue as when filing comes later.
class TestModel {
public:
    std::string answer(const LocalHttpRequest& request) {
        const std::lock_guard guard(lock_);
        requests_.push_back(request);
        const LocalRoute route = LocalRouter::route(request, kToken);
        if (const auto fixed = LocalExchange::routeResponse(route)) return fixed->bytes();
        if (route.kind == LocalRoute::Kind::catalog) return LocalExchange::catalogResponse(unlocked, catalog).bytes();
        LocalCaptureDecision decision =
            LocalCaptureQueue::receive(route.id, route.text, unlocked, queue_, kNow, std::nullopt);
        queue_ = std::move(decision.queue);
        if (decision.shouldFile && filesAtOnce) {
            const std::string noteId = "note-" + decision.receipt.id;
            queue_ = LocalCaptureQueue::markFiled(decision.receipt.id, noteId, route.text, queue_, kNow);
            decision.receipt = {decision.receipt.id, LocalCaptureStatus::filed, noteId, std::nullopt};
        }
        return LocalExchange::captureResponse(decision.receipt).bytes();
    }

    std::vector<LocalHttpRequest> requests() {
        const std::lock_guard guard(lock_);
        return requests_;
    }

    std::vector<LocalCapture> queue() {
        const std::lock_guard guard(lock_);
        return queue_;
    }

    bool unlocked = true;
    bool filesAtOnce = true;
    JSONValue catalog = JSONObject{{"brains", JSONArray{}}, {"defaultBrain", JSONObject{{"id", "brain-inbox"}}}};

private:
    std::mutex lock_;
    std::vector<LocalCapture> queue_;
    std::vector<LocalHttpRequest> requests_;
};

// The model's thread: pumps the executor until destroyed.
class ModelThread {
public:
    ModelThread()
        : thread_([this] {
              while (!stop_) executor_.runFor(std::chrono::milliseconds(20));
          }) {}
    ~ModelThread() {
        stop_ = true;
        thread_.join();
    }
    [[nodiscard]] exec::MainExecutor port() const { return executor_.port(); }

private:
    exec::ManualExecutor executor_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Reports of the listener's status, as the model's thread saw them.
class StatusLog {
public:
    void add(std::optional<std::string> status) {
        const std::lock_guard guard(lock_);
        reports_.push_back(std::move(status));
    }
    std::vector<std::optional<std::string>> reports() {
        const std::lock_guard guard(lock_);
        return reports_;
    }
    // Waits for the n-th report.
    std::optional<std::string> waitFor(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                const std::lock_guard guard(lock_);
                if (reports_.size() >= n) return reports_[n - 1];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "no status report " << n;
        return std::nullopt;
    }

private:
    std::mutex lock_;
    std::vector<std::optional<std::string>> reports_;
};

inline LoopbackServerOptions testOptions() {
    LoopbackServerOptions options;
    options.port = 0;
    return options;
}

// A started server on a free port, answering through a TestModel, or
// through a handler of the test's own.
class RunningServer {
public:
    explicit RunningServer(LoopbackServerOptions options = testOptions(),
                           LoopbackServer::RequestHandler handler = nullptr)
        : server_(
              modelThread_.port(),
              handler ? std::move(handler)
                      : LoopbackServer::RequestHandler(
                            [this](LocalHttpRequest request, LoopbackReply reply) { reply(model.answer(request)); }),
              [this](std::optional<std::string> status) { status_.add(std::move(status)); }, options) {
        server_.start();
        EXPECT_EQ(status_.waitFor(1), std::nullopt) << "the listener did not start";
    }

    [[nodiscard]] std::uint16_t port() const { return server_.port(); }
    LoopbackServer& server() { return server_; }
    StatusLog& status() { return status_; }

    TestModel model;

private:
    ModelThread modelThread_;
    StatusLog status_;
    LoopbackServer server_;
};

// A request with the test's token.
inline std::string authorized(const std::string& requestLine, const std::string& body = "",
                              const std::string& extraHeaders = "") {
    std::string bytes =
        requestLine + "\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + std::string(kToken) + "\r\n" + extraHeaders;
    if (!body.empty()) bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return bytes + "\r\n" + body;
}

inline std::string capturePost(const std::string& id, const std::string& text) {
    return authorized("POST /capture HTTP/1.1", R"({"id":")" + id + R"(","text":")" + text + R"("})");
}

// The whole response of a failure: its status and single "error" key.
inline std::string errorResponse(int status, const std::string& error) {
    return LocalHttp::response(status, JSONObject{{"error", error}});
}

inline const std::string& catalogRequest() {
    static const std::string request = authorized("GET /catalog HTTP/1.1");
    return request;
}

}  // namespace vevu::fixtures::loopback
