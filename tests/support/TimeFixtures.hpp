// Expected instants for tests, worked out with the C++ calendar types and
// never with the calendar under test, and the New York calendar most tests
// read dates in (and Berlin, for a zone east of UTC).
#pragma once

#include <chrono>

#include "platform/time/Calendar.hpp"

namespace vevu::fixtures {

// Milliseconds since 1970 of a local wall time at the given UTC offset in
// hours (New York is -5 in winter and -4 in summer); proleptic Gregorian.
constexpr double localMs(int year, int month, int day, int hour, int minute, int utcOffsetHours, int second = 0) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    const auto at = date + hours{hour - utcOffsetHours} + minutes{minute} + seconds{second};
    return static_cast<double>(duration_cast<milliseconds>(at.time_since_epoch()).count());
}

// The same for a UTC wall time.
constexpr double utcMs(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    return localMs(year, static_cast<int>(month), static_cast<int>(day), hour, minute, 0, second);
}

static_assert(localMs(1970, 1, 1, 0, 0, 0) == 0);
static_assert(localMs(2025, 6, 11, 10, 0, -4) == 1749650400000.0);
static_assert(utcMs(1870, 1, 1) == -3155673600000.0);

// Wednesday 11 June 2025, 10:00 in New York (EDT, UTC-4): the moment many
// tests read texts and dates at.
inline constexpr double kWednesday10 = localMs(2025, 6, 11, 10, 0, -4);

inline const time::Calendar& newYork() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

inline const time::Calendar& berlin() {
    static const time::Calendar calendar("Europe/Berlin");
    return calendar;
}

}  // namespace vevu::fixtures
