#pragma once

// Expected instants are computed here from UTC civil dates with the C++
// calendar types, independently of ICU, so a test never checks ICU
// against itself.

#include <chrono>

namespace vevu::time::testing {

inline double utcMs(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    const auto at = date + hours{hour} + minutes{minute} + seconds{second};
    return static_cast<double>(duration_cast<milliseconds>(at.time_since_epoch()).count());
}

inline constexpr double kHourMs = 3'600'000.0;

}  // namespace vevu::time::testing
