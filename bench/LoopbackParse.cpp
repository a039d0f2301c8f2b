// The loopback parser as the server drives it: on a typical capture post, on
// a post with the largest body the server accepts, and on a largest request
// that a slow sender feeds one byte per read, where the server parses the
// whole buffer again after every byte.
//
// BM_ParseTypical, BM_ParseLargestBody: ours_us is one parse; bare_us is the
// least any parser of that request does (find the blank line, copy the body);
// ratio is ours over bare.
//
// BM_OneBytePerRead/<header bytes>: the whole feed of a request with a body of
// 65536 bytes behind a typical (0) or a largest (16 KiB) header block, one
// parse per received byte. feed_ms is the total; single_us one parse of the
// whole request; ratio the feed over one parse, i.e. what a sender that
// trickles its bytes costs in whole-request parses.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "inlets/LocalHttpParser.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::LocalHttpParse;
using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;
namespace LocalHttpParser = vevu::LocalHttpParser;

constexpr std::int64_t kMaxBody = LocalHttpParser::kMaxBodyBytes;

// A capture post as a script or the widget sends it, with `padding` bytes of
// further header lines.
std::string capturePost(std::string_view body, std::size_t padding = 0) {
    std::string head =
        "POST /capture HTTP/1.1\r\nHost: 127.0.0.1:47221\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\n"
        "Authorization: Bearer Zm9vYmFyLWJhei1xdXV4X3NlY3JldC10b2tlbi00My1j\r\n"
        "Content-Type: application/json\r\n";
    for (int line = 0; padding > 0; ++line) {
        std::string text = "X-Trace-" + std::to_string(line) + ": " + std::string(48, 'v') + "\r\n";
        if (text.size() > padding) break;
        padding -= text.size();
        head += text;
    }
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

const std::string kTypicalBody =
    R"({"id":"3f1c9a2e-7b44-4c1e-9d0a-5e2b8c6f1a90","text":"call the dentist tomorrow at 3pm about the crown #health @Anna"})";

void requireReady(const LocalHttpParse& result) {
    if (result.kind != LocalHttpParse::Kind::ready) throw std::logic_error("the request did not parse");
}

// The least work of any parser: the blank line found, the body copied.
std::string bareParse(std::string_view bytes) {
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    return std::string(bytes.substr(headEnd + 4));
}

void timeAgainstBare(benchmark::State& state, const std::string& request) {
    requireReady(LocalHttpParser::parse(request, kMaxBody));
    constexpr int kBatch = 64;
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(LocalHttpParser::parse(request, kMaxBody));
        ours += secondsSince(start);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(bareParse(request));
        bare += secondsSince(start);
    }
    setRatioCounters(state, ours / kBatch, bare / kBatch);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBatch *
                            static_cast<std::int64_t>(request.size()));
}

void BM_ParseTypical(benchmark::State& state) { timeAgainstBare(state, capturePost(kTypicalBody)); }

void BM_ParseLargestBody(benchmark::State& state) {
    timeAgainstBare(state, capturePost(std::string(static_cast<std::size_t>(kMaxBody), 'b')));
}

void BM_OneBytePerRead(benchmark::State& state) {
    const auto padding = static_cast<std::size_t>(state.range(0));
    const std::string request = capturePost(std::string(static_cast<std::size_t>(kMaxBody), 'b'), padding);
    double feed = 0;
    double single = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (std::size_t received = 1; received < request.size(); ++received) {
            const LocalHttpParse result =
                LocalHttpParser::parse(std::string_view(request).substr(0, received), kMaxBody);
            if (result.kind != LocalHttpParse::Kind::needMore) throw std::logic_error("answered before the end");
        }
        requireReady(LocalHttpParser::parse(request, kMaxBody));
        feed += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(LocalHttpParser::parse(request, kMaxBody));
        single += secondsSince(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["feed_ms"] = feed / runs * 1e3;
    state.counters["single_us"] = single / runs * 1e6;
    state.counters["ratio"] = single > 0 ? feed / single : 0;
    state.counters["request_bytes"] = static_cast<double>(request.size());
}

}  // namespace

BENCHMARK(BM_ParseTypical);
BENCHMARK(BM_ParseLargestBody);
// The largest header block the bound lets through while it is still short of
// its blank line: 16384 bytes, the last three of them the start of the blank
// line.
BENCHMARK(BM_OneBytePerRead)->Arg(0)->Arg(16000)->Iterations(2)->Unit(benchmark::kMillisecond);
