// Range-checked conversions from the doubles that JSON numbers are held as to
// integers. A double outside an integer's range (or not finite) never reaches
// a cast: these give nullopt instead, and the caller applies its fallback.
#pragma once

#include <cstdint>
#include <optional>

namespace vevu {

// 2^63 is exactly representable; every double below it (and at or above
// -2^63) converts to int64 without overflow.
inline constexpr double kTwoTo63 = 9223372036854775808.0;

// The integer when the double is integral and within [-2^63, 2^63).
[[nodiscard]] std::optional<std::int64_t> exactInt64(double d) noexcept;
// The integer when the double is integral and within the range of int.
[[nodiscard]] std::optional<int> exactInt(double d) noexcept;
// The double cut toward zero (7.9 -> 7, -7.9 -> -7) when that lies within
// [-2^63, 2^63).
[[nodiscard]] std::optional<std::int64_t> int64TowardZero(double d) noexcept;

// The 64-bit integer as the double a JSON number holds. Integers beyond 2^53
// round, but never up to 2^63, which would no longer read back as a 64-bit
// integer and would drop its row on the next read.
[[nodiscard]] double int64AsJSONNumber(std::int64_t value) noexcept;

// a + b, held at the nearest end of the int64 range when the true sum lies
// beyond it: totals of sizes that other clients stored never wrap around.
[[nodiscard]] std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) noexcept;

}  // namespace vevu
