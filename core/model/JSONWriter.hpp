// The one JSON writer of the system: every record that is stored, sent,
// hashed or measured is written here, so its output must stay stable.
//
// It writes what the platform's JSON encoder writes:
//  - compact, no white space;
//  - strings with '"' and '\' escaped, "/" written as "\/", the control
//    characters as \b \f \n \r \t or \u00XX (lower-case hex), everything else
//    (DEL, U+2028, all non-ASCII) as raw UTF-8; ill-formed UTF-8 in a string
//    is written as U+FFFD, one per maximal ill-formed subpart, so the output
//    is always valid JSON;
//  - numbers by appendJSONNumber (integral values as integers, otherwise the
//    shortest round-trip form); a non-finite number is an error
//    (JSONEncodeError), as it is for the platform's encoder;
//  - object keys in their stored order, or sorted.
//
// Sorted keys are ordered by their UTF-8 bytes, which is Unicode code point
// order: locale-free, stable across runs and platforms, and cheap. (The
// platform's own sorted output orders by a localised string comparison; no
// reader depends on that order, only on its stability.)
#pragma once

#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct JSONWriteOptions {
    bool sortedKeys = false;
};

// Appends the value's JSON text to `out`. On JSONEncodeError `out` is left as
// it was.
void appendJSONText(std::string& out, const JSONValue& value, JSONWriteOptions options = {});

// The same for an array held on its own, written in place rather than
// copied into a JSONValue first.
void appendJSONArrayText(std::string& out, const JSONArray& array, JSONWriteOptions options = {});

// The same for an object held on its own, without sizing `out` first
// (for writers of many small objects).
void appendJSONObjectText(std::string& out, const JSONObject& object, JSONWriteOptions options = {});

// The value's JSON text. Throws JSONEncodeError.
[[nodiscard]] std::string toJSONText(const JSONValue& value, JSONWriteOptions options = {});

// Appends one JSON string literal, quotes included.
void appendJSONString(std::string& out, std::string_view text);

}  // namespace vevu
