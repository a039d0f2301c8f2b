/*
 * Checks a double's range before casting it to an integer, and keeps 64-bit values in range where
 * rounding or addition would carry them out.
 */
#include "model/NumberConversion.hpp"

#include <cmath>
#include <limits>

namespace vevu {

std::optional<std::int64_t> exactInt64(double d) noexcept {
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // The bounds differ because -2^63 itself fits, while 2^63 is one more than the largest int64.
    if (d < -kTwoTo63 || d >= kTwoTo63) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

std::optional<int> exactInt(double d) noexcept {
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    if (d < static_cast<double>(std::numeric_limits<int>::min()) ||
        d > static_cast<double>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

std::optional<std::int64_t> int64TowardZero(double d) noexcept {
    if (!std::isfinite(d)) return std::nullopt;
    return exactInt64(std::trunc(d));
}

double int64AsJSONNumber(std::int64_t value) noexcept {
    const double number = static_cast<double>(value);
    // The largest int64 rounds up to 2^63 as a double; it becomes 9223372036854774784 instead, the
    // next double below, which exactInt64 accepts.
    return number >= kTwoTo63 ? std::nextafter(kTwoTo63, 0.0) : number;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow needs both of one sign, which the sum then leaves.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace vevu
