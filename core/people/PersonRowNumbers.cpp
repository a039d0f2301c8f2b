/*
 * Lets only JSON numbers and texts reach the conversion, then drops a result that is not finite.
 */
#include "people/PersonRowNumbers.hpp"

#include <cmath>

namespace vevu {

std::optional<double> personRowNumber(const JSONValue* value) {
    if (value == nullptr || !(value->isNumber() || value->isString())) return std::nullopt;
    const std::optional<double> number = value->numberValue();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

}  // namespace vevu
