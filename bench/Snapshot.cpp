// Reading and writing a whole vault document through VaultSnapshot, against
// a bare nlohmann parse of the same bytes in the same run.
//
// The vault is the generated document of support/VaultDocument.hpp: 50,000
// notes, 20,000 todos, 2,000 tags and 5,000 attachment rows in their stored
// form.
//
// Counters of BM_SnapshotAgainstBareParse: decode_MBps, encode_MBps and
// parse_MBps are throughputs over the document size; decode_ratio and
// encode_ratio are decode or encode time over the bare parse time (aim:
// decode <= 3, encode <= 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/VaultSnapshot.hpp"
#include "support/Throughput.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"

namespace {

using vevu::bench::seconds;
using vevu::bench::timeReading;
using vevu::bench::timeWriting;

const std::string& document() { return vevu::bench::vaultDocument(); }

void BM_BareParse(benchmark::State& state) {
    timeReading(state, document(), [](const std::string& text) { return nlohmann::json::parse(text); });
}

void BM_SnapshotDecode(benchmark::State& state) {
    timeReading(state, document(), [](const std::string& text) { return vevu::VaultSnapshot::fromJSONText(text); });
}

void BM_SnapshotEncode(benchmark::State& state) {
    const vevu::VaultSnapshot snapshot = vevu::VaultSnapshot::fromJSONText(document());
    timeWriting(state, [&] { return snapshot.toJSONText(); });
}

// The three in every iteration, so the ratios compare like with like.
void BM_SnapshotAgainstBareParse(benchmark::State& state) {
    const std::string& text = document();
    double parse = 0, decode = 0, encode = 0;
    bool sameBytes = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            const nlohmann::json bare = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(&bare);
        }
        const auto t1 = std::chrono::steady_clock::now();
        const vevu::VaultSnapshot snapshot = vevu::VaultSnapshot::fromJSONText(text);
        const auto t2 = std::chrono::steady_clock::now();
        const std::string written = snapshot.toJSONText();
        const auto t3 = std::chrono::steady_clock::now();
        sameBytes = sameBytes && written == text;
        parse += seconds(t1 - t0);
        decode += seconds(t2 - t1);
        encode += seconds(t3 - t2);
    }
    const double megabytes = static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["document_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["parse_MBps"] = megabytes / parse;
    state.counters["decode_MBps"] = megabytes / decode;
    state.counters["encode_MBps"] = megabytes / encode;
    state.counters["decode_ratio"] = decode / parse;
    state.counters["encode_ratio"] = encode / parse;
    // The generated document is written as this build writes it, so reading
    // and writing it again must give the same bytes.
    state.counters["round_trip_exact"] = sameBytes ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotAgainstBareParse)->Unit(benchmark::kMillisecond)->Iterations(5);
