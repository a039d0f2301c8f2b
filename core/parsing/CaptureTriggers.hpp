// Internal to the capture parser: the compiled trigger patterns.
#pragma once

#include "platform/text/Regex.hpp"

namespace vevu::parsing::detail {

// Both compiled case-insensitive, as every trigger search is.
[[nodiscard]] const text::Regex& todoTriggerPattern();
[[nodiscard]] const text::Regex& awaitTriggerPattern();

}  // namespace vevu::parsing::detail
