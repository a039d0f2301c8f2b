// Repeat rules for the repeat tests, read from their stored JSON.
#pragma once

#include <limits>

#include "model/JSONValue.hpp"
#include "planning/RepeatRule.hpp"

namespace vevu::fixtures::repeat {

inline RepeatRule rule(const char* json) { return RepeatRule::parse(JSONValue::parse(json)); }

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace vevu::fixtures::repeat
