// Building the catalog that GET /catalog answers, for a large vault: 1,000
// brains, 5,000 tags, 2,000 people and 10,000 calendar events, 100 of them
// today (half with sealed titles). The app builds it for every request.
//
// BM_CatalogBuild: ours_us is LocalCatalog::make; bare_us is the least any
// catalog does with the same rows (copy the brain, tag and person names into
// entries and sort each list by its bytes, with no paths, collation or
// meetings); ratio is ours over bare. BM_CatalogAnswer adds the JSON
// conversion and the response bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inlets/LocalCatalog.hpp"
#include "inlets/LocalExchange.hpp"
#include "support/CatalogInputs.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::CatalogEntry;
using vevu::LocalCatalog;
using vevu::bench::Clock;
using vevu::bench::secondsSince;

const vevu::bench::CatalogInputs& inputs() {
    static const vevu::bench::CatalogInputs made = vevu::bench::CatalogVault().make(1000, 5000, 2000, 10000, 100);
    return made;
}

LocalCatalog build() {
    const auto& in = inputs();
    return LocalCatalog::make(in.brains, in.tags, in.people, std::string("brain-7"), in.events, in.deletedEventIds,
                              in.dataKey, in.now, in.calendar);
}

template <class Row>
std::vector<CatalogEntry> bareEntries(const std::vector<Row>& rows) {
    std::vector<CatalogEntry> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows) entries.push_back({row.id, row.name, row.name});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CatalogEntry& a, const CatalogEntry& b) { return a.path < b.path; });
    return entries;
}

std::size_t bareBuild() {
    const auto& in = inputs();
    const auto brains = bareEntries(in.brains);
    const auto tags = bareEntries(in.tags);
    const auto people = bareEntries(in.people);
    return brains.size() + tags.size() + people.size();
}

void BM_CatalogBuild(benchmark::State& state) {
    const LocalCatalog first = build();
    if (first.meetings.empty() || first.brains.size() != 1000) throw std::logic_error("unexpected catalog");
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(build());
        ours += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(bareBuild());
        bare += secondsSince(start);
    }
    vevu::bench::setRatioCounters(state, ours, bare);
    state.counters["ours_ms"] = ours / static_cast<double>(state.iterations()) * 1e3;
    state.counters["meetings"] = static_cast<double>(first.meetings.size());
}

void BM_CatalogAnswer(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto json = vevu::JSONValue::from(build());
        const std::string answer = vevu::LocalExchange::catalogResponse(true, json).bytes();
        bytes = answer.size();
        benchmark::DoNotOptimize(answer.data());
    }
    state.counters["response_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_CatalogBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogAnswer)->Unit(benchmark::kMillisecond);
