// What the process's calendar costs the code that asks for it at every local
// request (the loopback inlet's catalog, the capture's dates): one call of
// Calendar::current() while the zone and the locale stay as they are,
// against the copy of a calendar held by the caller (the floor: what any
// answer costs), and against making the same calendar from its settings
// (what a call costs when the zone or the locale has just changed).
#include <benchmark/benchmark.h>

#include "platform/time/Calendar.hpp"

namespace {

using vevu::time::Calendar;

void BM_CurrentCalendar(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Calendar::current());
}

void BM_CopyOfAHeldCalendar(benchmark::State& state) {
    const Calendar held = Calendar::current();
    for (auto _ : state) benchmark::DoNotOptimize(Calendar(held));
}

void BM_CalendarMadeFromItsSettings(benchmark::State& state) {
    const Calendar held = Calendar::current();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Calendar(held.zoneId(), held.firstWeekday(), held.localeId()));
    }
}

}  // namespace

BENCHMARK(BM_CurrentCalendar)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CopyOfAHeldCalendar)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CalendarMadeFromItsSettings)->Unit(benchmark::kNanosecond);
