#include "capture/VoiceBudget.hpp"

#include <cmath>
#include <limits>

#include "capture/VoiceLimits.hpp"

namespace vevu {
namespace {

// Whole minutes of an estimate, halves away from zero, at least 1. An
// estimate too long to count in 64 bits (an infinite elapsed time, say)
// reads as the largest count rather than failing.
std::int64_t roundedMinutes(double seconds) {
    const double minutes = std::round(seconds / 60.0);
    constexpr double kLimit = 9'223'372'036'854'775'808.0;  // 2^63
    if (!(minutes < kLimit)) return std::numeric_limits<std::int64_t>::max();
    const auto whole = static_cast<std::int64_t>(minutes);  // not negative: the estimate never is
    return whole < 1 ? 1 : whole;
}

}  // namespace

VoiceBudget::VoiceBudget(std::int64_t bytesWritten, double elapsed) noexcept
    : bytesWritten_(bytesWritten < 1 ? 0 : bytesWritten), elapsed_(elapsed >= 0 ? elapsed : 0) {}

double VoiceBudget::fraction() const noexcept {
    const double used = static_cast<double>(bytesWritten_) / static_cast<double>(VoiceLimits::ceilingBytes);
    return used < 1 ? used : 1;
}

bool VoiceBudget::reached() const noexcept { return bytesWritten_ >= VoiceLimits::ceilingBytes; }

double VoiceBudget::estimatedTotal() const noexcept {
    // bytesWritten_ is never negative, so the difference cannot overflow.
    const std::int64_t left = VoiceLimits::ceilingBytes - bytesWritten_;
    const double leftSeconds =
        left > 0 ? static_cast<double>(left) / static_cast<double>(VoiceLimits::bytesPerSecond) : 0.0;
    return elapsed_ + leftSeconds;
}

std::string VoiceBudget::totalLabel() const {
    const std::int64_t minutes = roundedMinutes(estimatedTotal());
    if (minutes < 60) return "of about " + std::to_string(minutes) + " min";
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    if (rest == 0) return "of about " + std::to_string(hours) + " hr";
    return "of about " + std::to_string(hours) + " hr " + std::to_string(rest) + " min";
}

}  // namespace vevu
