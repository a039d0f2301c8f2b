// A second, independent reader of JSON text, built on nlohmann's parser:
// what JSONValue::parse must agree with.
#pragma once

#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu {

// The value of the text, or JSONParseError: invalidJSON for text that is not
// JSON, tooDeep for nesting beyond kMaxJSONDepth. Numbers beyond a double
// read as null; a repeated key keeps its last value.
[[nodiscard]] JSONValue referenceParseJSON(std::string_view text);

}  // namespace vevu
