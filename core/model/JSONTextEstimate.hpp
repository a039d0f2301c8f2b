// Sizing the output of a long JSON text once, for writers that put a whole
// document together from many values: growing the text by doubling copies
// (and, on fresh memory, faults in) everything written so far at each step.
#pragma once

#include <cstddef>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

// An upper-leaning guess of the size of the value's JSON text.
[[nodiscard]] std::size_t estimatedJSONTextSize(const JSONValue& value);
[[nodiscard]] std::size_t estimatedJSONTextSize(const JSONArray& array);

// appendJSONText without sizing `out` first, for a writer that has sized it
// for the whole document: the same text, the same errors.
void appendJSONTextUnsized(std::string& out, const JSONValue& value);

}  // namespace vevu
