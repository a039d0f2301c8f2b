// Reading and writing the vault document against bare libraries in the same
// run: decoding against simdjson's DOM parse of the same bytes, writing
// against RapidJSON's writer of the same document.
//
// The document is support/VaultDocument.hpp's vault at 500, 5,000 and 50,000
// notes (with two todos for every five notes; about 2, 38 and 221 MB; the
// smallest with a hundredth of the largest's tags and attachments too).
// Counters:
//  - BM_DecodeAgainstSimdjson/<notes>: reused_ratio is the snapshot decode
//    time over simdjson's DOM parse with a parser kept from parse to parse,
//    its buffers already in place (aim: <= 2.5); decode_ratio the same over
//    a parser made for the one parse, as our reader does for a large text;
//    ns_per_byte the decode cost per input byte; peak_bytes_per_byte the
//    rise of resident memory while decoding, beyond the text, per input
//    byte (aim: < 2). The reference_* counters are the same figures for
//    nlohmann's reader building the same values (the reader before
//    simdjson).
//  - BM_DecodeCostBySize: per_byte_ratio is the decode cost per input byte
//    at 50,000 notes over that at 500 notes, both timed in each iteration
//    (aim: <= 1.2).
//  - BM_EncodeAgainstRapidJSON/<notes>: encode_ratio is the snapshot's
//    writing time over RapidJSON's writer of the same document (aim: <= 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include "model/VaultSnapshot.hpp"
#include "support/PeakMemory.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "tests/support/ReferenceJSONReader.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::PeakMemory;
using vevu::bench::seconds;

const std::string& documentOf(int notes) {
    static const std::string tiny =
        vevu::toJSONText(vevu::bench::makeVault({.notes = 500, .todos = 200, .tags = 20, .attachments = 50}));
    static const std::string small = vevu::toJSONText(vevu::bench::makeVault({.notes = 5000, .todos = 2000}));
    static const std::string large = vevu::toJSONText(vevu::bench::makeVault({.notes = 50000, .todos = 20000}));
    if (notes <= 500) return tiny;
    return notes <= 5000 ? small : large;
}

// simdjson's DOM parse with a parser of its own, as the reader parses a text
// of this size.
double simdjsonParse(const std::string& text) {
    const auto start = Clock::now();
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS) throw std::runtime_error("simdjson refused the document");
    benchmark::DoNotOptimize(&root);
    return seconds(Clock::now() - start);
}

// simdjson's DOM parse with a parser kept across parses: its buffers are
// allocated and touched once, before the first timed parse. The fastest
// that library reads the text.
double simdjsonReusedParse(const std::string& text) {
    static simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.capacity() < text.size() && parser.parse(text).get(root) != simdjson::SUCCESS) {
        throw std::runtime_error("simdjson refused the document");
    }
    const auto start = Clock::now();
    if (parser.parse(text).get(root) != simdjson::SUCCESS) throw std::runtime_error("simdjson refused the document");
    benchmark::DoNotOptimize(&root);
    return seconds(Clock::now() - start);
}

template <class Decode>
double timedDecode(const std::string& text, const Decode& decode, double& peakMiB) {
    const PeakMemory peak;
    const auto start = Clock::now();
    double elapsed = 0;
    {
        const vevu::VaultSnapshot snapshot = decode(text);
        elapsed = seconds(Clock::now() - start);
        benchmark::DoNotOptimize(&snapshot);
    }
    peakMiB = std::max(peakMiB, peak.riseMiB());
    return elapsed;
}

void BM_DecodeAgainstSimdjson(benchmark::State& state) {
    const std::string& text = documentOf(static_cast<int>(state.range(0)));
    const auto ours = [](const std::string& t) { return vevu::VaultSnapshot::fromJSONText(t); };
    const auto reference = [](const std::string& t) {
        return vevu::VaultSnapshot::fromParsedJSON(vevu::referenceParseJSON(t));
    };
    double bare = 0, reused = 0, decode = 0, before = 0, peakMiB = 0, beforePeakMiB = 0;
    std::size_t round = 0;
    for (auto _ : state) {
        // Turns at going first: on a busy machine the first pass runs slower.
        if (round++ % 2 == 0) {
            bare += simdjsonParse(text);
            reused += simdjsonReusedParse(text);
            decode += timedDecode(text, ours, peakMiB);
        } else {
            decode += timedDecode(text, ours, peakMiB);
            reused += simdjsonReusedParse(text);
            bare += simdjsonParse(text);
        }
        before += timedDecode(text, reference, beforePeakMiB);
    }
    const double bytes = static_cast<double>(text.size());
    const double runs = static_cast<double>(state.iterations());
    state.counters["document_MB"] = bytes / 1e6;
    state.counters["simdjson_ms"] = bare / runs * 1e3;
    state.counters["decode_ms"] = decode / runs * 1e3;
    state.counters["simdjson_reused_ms"] = reused / runs * 1e3;
    state.counters["reused_ratio"] = decode / reused;
    state.counters["decode_ratio"] = decode / bare;
    state.counters["ns_per_byte"] = decode / runs / bytes * 1e9;
    state.counters["simdjson_ns_per_byte"] = bare / runs / bytes * 1e9;
    state.counters["peak_bytes_per_byte"] = peakMiB * 1024 * 1024 / bytes;
    state.counters["reference_ratio"] = before / bare;
    state.counters["reference_peak_bytes_per_byte"] = beforePeakMiB * 1024 * 1024 / bytes;
}

double timedDecode(const std::string& text) {
    const auto start = Clock::now();
    const vevu::VaultSnapshot snapshot = vevu::VaultSnapshot::fromJSONText(text);
    const double elapsed = seconds(Clock::now() - start);
    benchmark::DoNotOptimize(&snapshot);
    return elapsed;
}

// The small document is decoded as many times as it takes to read as many
// bytes as the large one once, each from freed memory as the large one is.
void BM_DecodeCostBySize(benchmark::State& state) {
    const std::string& small = documentOf(500);
    const std::string& large = documentOf(50000);
    const std::size_t repeats = large.size() / small.size();
    double smallSeconds = 0, largeSeconds = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < repeats; ++i) {
            vevu::bench::releaseFreeMemory();
            smallSeconds += timedDecode(small);
        }
        vevu::bench::releaseFreeMemory();
        largeSeconds += timedDecode(large);
    }
    const double runs = static_cast<double>(state.iterations());
    const double smallPerByte = smallSeconds / (runs * static_cast<double>(repeats * small.size())) * 1e9;
    const double largePerByte = largeSeconds / (runs * static_cast<double>(large.size())) * 1e9;
    state.counters["small_MB"] = static_cast<double>(small.size()) / 1e6;
    state.counters["large_MB"] = static_cast<double>(large.size()) / 1e6;
    state.counters["small_ns_per_byte"] = smallPerByte;
    state.counters["large_ns_per_byte"] = largePerByte;
    state.counters["per_byte_ratio"] = largePerByte / smallPerByte;
}

void BM_EncodeAgainstRapidJSON(benchmark::State& state) {
    const std::string& text = documentOf(static_cast<int>(state.range(0)));
    const vevu::VaultSnapshot snapshot = vevu::VaultSnapshot::fromJSONText(text);
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) throw std::runtime_error("RapidJSON refused the document");
    double ours = 0, bare = 0;
    const auto writeOurs = [&] {
        const auto start = Clock::now();
        const std::string written = snapshot.toJSONText();
        benchmark::DoNotOptimize(written.data());
        ours += seconds(Clock::now() - start);
    };
    const auto writeBare = [&] {
        const auto start = Clock::now();
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
        bare += seconds(Clock::now() - start);
    };
    vevu::bench::takeTurns(state, writeBare, writeOurs);
    const double runs = static_cast<double>(state.iterations());
    state.counters["document_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["rapidjson_ms"] = bare / runs * 1e3;
    state.counters["encode_ms"] = ours / runs * 1e3;
    state.counters["encode_ratio"] = ours / bare;
}

}  // namespace

BENCHMARK(BM_DecodeAgainstSimdjson)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_DecodeCostBySize)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodeAgainstRapidJSON)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(6);
