// Internal to the capture parser: the compiled trigger patterns.
#pragma once

#include "platform/text/Regex.hpp"

namespace vevu::parsing::detail {

// Both compiled case-insensitive, as every trigger search is.
const text::Regex& todoTriggerPattern();
const text::Regex& awaitTriggerPattern();

}  // namespace vevu::parsing::detail
