#include "FakeServer.hpp"

#include <chrono>
#include <thread>

#include <httplib.h>

#include "FakeConnections.hpp"

namespace vevu::fake {

namespace {

// Connections stay open between requests (clients reuse them) and a test may
// hold several at once while some wait on delay switches.
constexpr std::size_t kThreads = 64;
constexpr std::size_t kRequestsPerConnection = 1000000;
constexpr std::size_t kLargestRequestBody = 512 * 1024 * 1024;

// Headers the server library adds to what the client sent.
bool isAddedByServer(std::string_view name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

FakeRequest readRequest(const httplib::Request& raw) {
    FakeRequest request;
    request.connection = currentConnection();
    request.method = raw.method;
    const std::size_t question = raw.target.find('?');
    request.path = raw.target.substr(0, question);
    if (question != std::string::npos) request.query = raw.target.substr(question + 1);
    for (const auto& [name, value] : raw.headers) {
        if (!isAddedByServer(name)) request.headers.emplace_back(name, value);
    }
    request.body = raw.body;
    return request;
}

void writeResponse(const FakeResponse& response, httplib::Response& out) {
    out.status = response.status;
    for (const auto& [name, value] : response.headers) {
        if (name != "Content-Type") out.set_header(name, value);
    }
    out.set_content(response.body, response.contentType);
}

void sleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

FakeServer::FakeServer(FakeService& service) : service_(service), server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [] { return new ConnectionTaskQueue(kThreads); };
    server_->set_keep_alive_max_count(kRequestsPerConnection);
    server_->set_payload_max_length(kLargestRequestBody);
    const auto handler = [this](const httplib::Request& raw, httplib::Response& out) { handle(raw, out); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
}

FakeServer::~FakeServer() = default;

std::optional<int> FakeServer::bind(int port) {
    if (port == 0) {
        const int chosen = server_->bind_to_any_port("127.0.0.1");
        return chosen > 0 ? std::optional(chosen) : std::nullopt;
    }
    return server_->bind_to_port("127.0.0.1", port) ? std::optional(port) : std::nullopt;
}

void FakeServer::serve() { server_->listen_after_bind(); }

FakeResponse FakeServer::runRoute(const FakeRouter& router, FakeRequest& request) {
    auto lock = service_.state.lock();
    FakeResponse response;
    try {
        response = router.dispatch(request, service_.state);
    } catch (const FakeAnswer& answer) {
        response = answer.response;
    } catch (const std::exception&) {
        response = FakeResponse::error(500, "The fake service failed.");
    }
    // What a route changed is on disk before its answer leaves.
    try {
        service_.state.saveChanged();
    } catch (const std::exception&) {
        response = FakeResponse::error(500, "The fake service could not save its state.");
    }
    return response;
}

void FakeServer::handle(const httplib::Request& raw, httplib::Response& out) {
    FakeRequest request = readRequest(raw);
    if (request.path.starts_with(kControlPrefix)) {
        writeResponse(runRoute(service_.control, request), out);
        return;
    }

    const std::optional<FakeSwitch> acting = service_.switches.take(request);
    service_.capture.record(request, acting ? acting->id : 0);
    if (!acting) {
        writeResponse(runRoute(service_.routes, request), out);
        return;
    }

    sleepFor(acting->delaySeconds);
    if (acting->drop == FakeSwitch::Drop::before) return dropConnection(raw);
    const FakeResponse response = acting->answer ? *acting->answer : runRoute(service_.routes, request);
    sleepFor(acting->delayAfterSeconds);
    if (acting->drop == FakeSwitch::Drop::after) return dropConnection(raw);
    writeResponse(response, out);
}

}  // namespace vevu::fake
