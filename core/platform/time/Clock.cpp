/*
 * Reads the system clock into a double, so the sub-millisecond fraction survives, and cuts that
 * fraction off for whole-millisecond times.
 */
#include "platform/time/Clock.hpp"

#include <chrono>
#include <cmath>

namespace vevu::time {

double nowMs() {
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    return duration<double, std::milli>(sinceEpoch).count();
}

double truncateMs(double ms) { return std::trunc(ms); }

double nowWholeMs() { return truncateMs(nowMs()); }

}  // namespace vevu::time
