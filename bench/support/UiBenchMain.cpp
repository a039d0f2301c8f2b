// Every UI benchmark starts here, like the UI tests: the offscreen platform,
// one application and the pinned application font.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

#include "headless/HeadlessApplication.hpp"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        vevu::HeadlessApplication headless(argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "UI benchmarks cannot start: %s\n", error.what());
        return 1;
    }
}
