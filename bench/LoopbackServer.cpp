// The loopback server under load: 8 client threads, each request on a
// connection of its own (connect, send, read to close), against a plain
// POSIX echo server driven the same way in the same run (one thread, blocking
// sockets: accept, one read, write it back, close).
//
// Counters: rps, p50_us and p99_us of ours; echo_rps, echo_p50_us and
// echo_p99_us of the echo server; rate_ratio is ours over echo (the aim is at
// least 0.5); response_bytes is the size of our answer; model_us the time
// the handler took per request on the model's thread.
//
// BM_CaptureQueued: POST /capture while the vault is locked (202 queued).
// BM_CatalogPerRequest: GET /catalog of a vault of 300 brains, 3,000 tags,
// 3,000 people and 10,000 events (20 of them today), the catalog built,
// converted and written for every request as the app does. The echo server
// answers a few hundred bytes where ours answers a third of a megabyte, so
// BM_CatalogTransport sends the same answer from bytes made once, against an
// echo server that answers bytes of the same size: what the transport costs.
#include <benchmark/benchmark.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "inlets/LocalCaptureQueue.hpp"
#include "inlets/LocalCatalog.hpp"
#include "inlets/LocalExchange.hpp"
#include "inlets/LocalRouter.hpp"
#include "inlets/server/LoopbackServer.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/net/Socket.hpp"
#include "support/CatalogInputs.hpp"
#include "tests/support/LoopbackClient.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kClientThreads = 8;
constexpr std::string_view kToken = "bench-token-0123456789abcdefghijklmnopqrstuv";

// --- The load ----------------------------------------------------------------

struct Load {
    double seconds = 0;
    std::vector<double> latenciesUs;
    std::size_t responseBytes = 0;

    double rate() const { return seconds > 0 ? static_cast<double>(latenciesUs.size()) / seconds : 0; }
    double percentile(double p) {
        if (latenciesUs.empty()) return 0;
        std::sort(latenciesUs.begin(), latenciesUs.end());
        const auto at = static_cast<std::size_t>(p * static_cast<double>(latenciesUs.size() - 1));
        return latenciesUs[at];
    }
};

// `request(thread, i)` gives each request's bytes; every answer must start
// with `expected`.
template <class Request>
Load drive(std::uint16_t port, int requestsPerThread, Request request, const std::string& expected) {
    std::vector<std::vector<double>> latencies(kClientThreads);
    std::vector<std::size_t> sizes(kClientThreads);
    std::atomic<int> failures{0};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < kClientThreads; ++t) {
        clients.emplace_back([&, t] {
            latencies[static_cast<std::size_t>(t)].reserve(static_cast<std::size_t>(requestsPerThread));
            for (int i = 0; i < requestsPerThread; ++i) {
                const std::string bytes = request(t, i);
                const auto sent = Clock::now();
                const std::string answer = vevu::fixtures::roundTrip(port, bytes, 10s);
                latencies[static_cast<std::size_t>(t)].push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
                if (answer.compare(0, expected.size(), expected) != 0) ++failures;
                sizes[static_cast<std::size_t>(t)] = answer.size();
            }
        });
    }
    for (std::thread& client : clients) client.join();
    Load load;
    load.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& list : latencies) load.latenciesUs.insert(load.latenciesUs.end(), list.begin(), list.end());
    load.responseBytes = sizes.front();
    if (failures > 0) throw std::runtime_error(std::to_string(failures.load()) + " answers were not the expected ones");
    return load;
}

// --- The baseline: a plain echo server ---------------------------------------

class EchoServer {
public:
    // Without an answer it sends back what it read; with one, that answer.
    explicit EchoServer(std::string answer = {})
        : answer_(std::move(answer)),
          listener_(vevu::net::listenOnLoopback(vevu::net::AddressFamily::ipv4, 0)),
          port_(vevu::net::localPort(listener_)),
          thread_([this] { serve(); }) {}
    ~EchoServer() {
        stop_ = true;
        thread_.join();
    }
    std::uint16_t port() const { return port_; }

private:
    void serve() {
        std::vector<char> buffer(65536);
        while (!stop_) {
            pollfd ready{listener_.get(), POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got > 0) {
                const std::string_view reply =
                    answer_.empty() ? std::string_view(buffer.data(), static_cast<std::size_t>(got)) : answer_;
                sendAll(fd, reply);
            }
            ::close(fd);
        }
    }

    static void sendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    std::string answer_;
    vevu::net::Descriptor listener_;
    std::uint16_t port_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// --- Our server with a model thread ------------------------------------------

// The handler's own time, summed on the model's thread.
struct ModelTime {
    double seconds = 0;
    std::size_t requests = 0;

    vevu::LoopbackServer::RequestHandler timing(vevu::LoopbackServer::RequestHandler handler) {
        return [this, handler = std::move(handler)](vevu::LocalHttpRequest request, vevu::LoopbackReply reply) {
            const auto start = Clock::now();
            handler(std::move(request), std::move(reply));
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            ++requests;
        };
    }
    double perRequestUs() const { return requests > 0 ? seconds / static_cast<double>(requests) * 1e6 : 0; }
};

class ServedModel {
public:
    explicit ServedModel(vevu::LoopbackServer::RequestHandler handler)
        : pump_([this] {
              while (!stop_) executor_.runFor(50ms);
          }),
          server_(executor_.port(), std::move(handler), nullptr, options()) {
        server_.start();
        if (!server_.isListening()) throw std::runtime_error("the server did not start");
    }
    ~ServedModel() {
        stop_ = true;
        pump_.join();
    }
    std::uint16_t port() const { return server_.port(); }

private:
    static vevu::LoopbackServerOptions options() {
        vevu::LoopbackServerOptions options;
        options.port = 0;
        return options;
    }

    vevu::exec::ManualExecutor executor_;
    std::atomic<bool> stop_{false};
    std::thread pump_;
    vevu::LoopbackServer server_;
};

std::string authorized(const std::string& line, const std::string& body = "") {
    std::string bytes = line + "\r\nHost: 127.0.0.1:47221\r\nUser-Agent: bench\r\nAuthorization: Bearer " +
                        std::string(kToken) + "\r\n";
    if (!body.empty())
        bytes += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return bytes + "\r\n" + body;
}

std::string capture(int thread, int i) {
    return authorized("POST /capture HTTP/1.1", R"({"id":"c-)" + std::to_string(thread) + "-" + std::to_string(i) +
                                                    R"(","text":"call the dentist tomorrow at 3pm #health @Anna"})");
}

const vevu::bench::CatalogInputs& vault() {
    static const vevu::bench::CatalogInputs made = vevu::bench::CatalogVault().make(300, 3000, 3000, 10000, 20);
    return made;
}

vevu::JSONValue catalogJSON() {
    const auto& in = vault();
    const auto catalog = vevu::LocalCatalog::make(in.brains, in.tags, in.people, std::nullopt, in.events,
                                                  in.deletedEventIds, in.dataKey, in.now, in.calendar);
    return vevu::JSONValue::from(catalog).value_or(vevu::JSONObject{});
}

void report(benchmark::State& state, Load ours, Load echo) {
    state.counters["rps"] = ours.rate();
    state.counters["p50_us"] = ours.percentile(0.5);
    state.counters["p99_us"] = ours.percentile(0.99);
    state.counters["echo_rps"] = echo.rate();
    state.counters["echo_p50_us"] = echo.percentile(0.5);
    state.counters["echo_p99_us"] = echo.percentile(0.99);
    state.counters["rate_ratio"] = echo.rate() > 0 ? ours.rate() / echo.rate() : 0;
    state.counters["response_bytes"] = static_cast<double>(ours.responseBytes);
}

template <class Request>
void runAgainstEcho(benchmark::State& state, vevu::LoopbackServer::RequestHandler handler, int requestsPerThread,
                    Request request, const std::string& expected, std::string echoAnswer = {}) {
    ModelTime model;
    Load ours;
    Load baseline;
    {
        ServedModel served(model.timing(std::move(handler)));
        EchoServer echo(std::move(echoAnswer));
        for (auto _ : state) {
            baseline = drive(echo.port(), requestsPerThread, request, "");
            ours = drive(served.port(), requestsPerThread, request, expected);
        }
    }
    report(state, std::move(ours), std::move(baseline));
    state.counters["model_us"] = model.perRequestUs();
}

void BM_CaptureQueued(benchmark::State& state) {
    std::vector<vevu::LocalCapture> queue;
    auto handler = [&queue](vevu::LocalHttpRequest request, vevu::LoopbackReply reply) {
        const vevu::LocalRoute route = vevu::LocalRouter::route(request, kToken);
        if (const auto fixed = vevu::LocalExchange::routeResponse(route)) return reply(fixed->bytes());
        // A locked vault: every capture waits in the queue, which the app
        // keeps short by filing or handing it on.
        if (queue.size() > 64) queue.clear();
        auto decision = vevu::LocalCaptureQueue::receive(route.id, route.text, false, queue, 1.75e12, std::nullopt);
        queue = std::move(decision.queue);
        reply(vevu::LocalExchange::captureResponse(decision.receipt).bytes());
    };
    runAgainstEcho(state, handler, 1000, capture, "HTTP/1.1 202 Accepted\r\n");
}

void BM_CatalogTransport(benchmark::State& state) {
    const std::string answer = vevu::LocalExchange::catalogResponse(true, catalogJSON()).bytes();
    auto handler = [&answer](vevu::LocalHttpRequest request, vevu::LoopbackReply reply) {
        const vevu::LocalRoute route = vevu::LocalRouter::route(request, kToken);
        if (const auto fixed = vevu::LocalExchange::routeResponse(route)) return reply(fixed->bytes());
        reply(answer);
    };
    runAgainstEcho(
        state, handler, 200, [](int, int) { return authorized("GET /catalog HTTP/1.1"); }, "HTTP/1.1 200 OK\r\n",
        answer);
}

void BM_CatalogPerRequest(benchmark::State& state) {
    auto handler = [](vevu::LocalHttpRequest request, vevu::LoopbackReply reply) {
        const vevu::LocalRoute route = vevu::LocalRouter::route(request, kToken);
        if (const auto fixed = vevu::LocalExchange::routeResponse(route)) return reply(fixed->bytes());
        reply(vevu::LocalExchange::catalogResponse(true, catalogJSON()).bytes());
    };
    runAgainstEcho(
        state, handler, 50, [](int, int) { return authorized("GET /catalog HTTP/1.1"); }, "HTTP/1.1 200 OK\r\n");
}

}  // namespace

BENCHMARK(BM_CaptureQueued)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogTransport)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogPerRequest)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
