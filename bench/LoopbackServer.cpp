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
// converted and written for every request, as the app does after every
// change of the vault. The echo server answers a few hundred bytes where
// ours answers a third of a megabyte, so BM_CatalogTransport sends the same
// answer from bytes made once, against an echo server that answers bytes of
// the same size: what the transport costs. BM_CatalogBetweenChanges answers
// as the app does while the vault does not change, against the same echo
// server: the answer kept (LocalCatalogAnswer), after the look at the clock
// and the calendar every request makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "inlets/LocalCaptureQueue.hpp"
#include "inlets/LocalCatalog.hpp"
#include "inlets/LocalCatalogAnswer.hpp"
#include "inlets/LocalExchange.hpp"
#include "inlets/LocalRouter.hpp"
#include "inlets/server/LoopbackServer.hpp"
#include "platform/time/Calendar.hpp"
#include "support/CatalogInputs.hpp"
#include "support/LoopbackLoad.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using vevu::bench::EchoServer;
using vevu::bench::Load;
using vevu::bench::ServedModel;

constexpr int kClientThreads = 8;
constexpr std::string_view kToken = "bench-token-0123456789abcdefghijklmnopqrstuv";

template <class Request>
Load drive(std::uint16_t port, int requestsPerThread, Request request, const std::string& expected) {
    Load load = vevu::bench::drive(port, kClientThreads, {.requestsPerClient = requestsPerThread}, request, expected);
    if (load.failures > 0)
        throw std::runtime_error(std::to_string(load.failures) + " answers were not the expected ones");
    return load;
}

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

void BM_CatalogBetweenChanges(benchmark::State& state) {
    vevu::LocalCatalogAnswer kept;
    auto handler = [&kept](vevu::LocalHttpRequest request, vevu::LoopbackReply reply) {
        const vevu::LocalRoute route = vevu::LocalRouter::route(request, kToken);
        if (const auto fixed = vevu::LocalExchange::routeResponse(route)) return reply(fixed->bytes());
        const double now =
            std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
        reply(kept.answer(now, vevu::time::Calendar::current(),
                          [] { return vevu::LocalExchange::catalogResponse(true, catalogJSON()).bytes(); }));
    };
    runAgainstEcho(
        state, handler, 200, [](int, int) { return authorized("GET /catalog HTTP/1.1"); }, "HTTP/1.1 200 OK\r\n",
        std::string(vevu::LocalExchange::catalogResponse(true, catalogJSON()).bytes().size(), ' '));
}

}  // namespace

BENCHMARK(BM_CaptureQueued)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogTransport)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogPerRequest)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogBetweenChanges)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
