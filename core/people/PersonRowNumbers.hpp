// Numbers in person rows: written as JSON numbers, but older rows hold some
// as texts ("2048").
#pragma once

#include <optional>

#include "model/JSONValue.hpp"

namespace vevu {

// A number, or a text that is wholly a number (no surrounding spaces).
// Nothing for anything else, and for a value that is not finite ("nan",
// "inf"): such a time could never be written back, so the row would be
// stuck.
[[nodiscard]] std::optional<double> personRowNumber(const JSONValue* value);

}  // namespace vevu
