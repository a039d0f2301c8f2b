#pragma once

// Expected instants are computed from UTC civil dates with the C++
// calendar types, independently of ICU, so a test never checks ICU
// against itself.

#include "support/TimeFixtures.hpp"

namespace vevu::fixtures {

inline constexpr double kHourMs = 3'600'000.0;

}  // namespace vevu::fixtures
