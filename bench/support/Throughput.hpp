// Benchmarks of reading or writing a whole document, reported in bytes per
// second of the document.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vevu::bench {

// Times `read` over the text in every iteration.
template <class Read>
void timeReading(benchmark::State& state, const std::string& text, Read read) {
    for (auto _ : state) benchmark::DoNotOptimize(read(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Times `write`, which returns the text it wrote, in every iteration.
template <class Write>
void timeWriting(benchmark::State& state, Write write) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = write();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

}  // namespace vevu::bench
