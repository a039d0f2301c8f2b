/*
 * Turns clock readings and seconds into whole milliseconds held as doubles, and passes on the
 * locale id.
 */
#include "model/VevuTime.hpp"

#include <cmath>

#include "platform/text/Locale.hpp"

namespace vevu::VevuTime {

double nowMs(std::chrono::system_clock::time_point now) {
    const std::chrono::duration<double, std::milli> sinceEpoch = now.time_since_epoch();
    return std::trunc(sinceEpoch.count());
}

// Scaled before the cut, so 1.2345 s gives 1234 and not 1000.
double nowMs(double secondsSince1970) { return std::trunc(secondsSince1970 * 1000.0); }

double ms(double value) { return std::trunc(value); }

std::string locale() { return text::defaultLocaleId(); }

}  // namespace vevu::VevuTime
