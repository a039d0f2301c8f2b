// Wall-clock timing for benchmarks that time our way and a bare library call
// doing the same work in one run, and report both and their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <vector>

namespace vevu::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline double secondsSince(Clock::time_point start) { return seconds(Clock::now() - start); }

inline double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time the calling thread has used, in seconds. Unlike the wall
// clock it leaves out the time other processes hold the core, so work that
// runs on one thread compares fairly on a busy machine.
inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Both passes once per iteration. Whichever runs first in a round runs
// slower on a busy machine, so the rounds take turns at going first.
template <class Bare, class Ours>
void takeTurns(benchmark::State& state, const Bare& runBare, const Ours& runOurs) {
    std::size_t round = 0;
    for (auto _ : state) {
        if (round++ % 2 == 0) {
            runBare();
            runOurs();
        } else {
            runOurs();
            runBare();
        }
    }
}

// `ours` and `bare` are the seconds summed over all iterations.
inline void setRatioCounters(benchmark::State& state, double ours, double bare) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / runs * 1e6;
    state.counters["bare_us"] = bare / runs * 1e6;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}

// `ours` and `bare` are the seconds of each run; their medians and ratio.
inline void setMedianCounters(benchmark::State& state, const std::vector<double>& ours,
                              const std::vector<double>& bare) {
    const double oursMedian = median(ours);
    const double bareMedian = median(bare);
    state.counters["median_us"] = oursMedian * 1e6;
    state.counters["bare_median_us"] = bareMedian * 1e6;
    state.counters["ratio"] = bareMedian > 0 ? oursMedian / bareMedian : 0;
}

}  // namespace vevu::bench
