// Small helpers for the row-type tests: build a row's JSON from a base text
// with one field replaced or removed, and run rows through decode and encode.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::fixtures::rows {

inline constexpr std::string_view kEnvelope = R"({"v":1,"iv":"AAECAwQFBgcICQoL","data":"c2VhbGVkIHRleHQ="})";
// The same as a string, to build row texts with.
inline const std::string kEnv(kEnvelope);

// The base object with `key` set to the JSON text `value`, or removed when
// `value` is nullopt.
inline JSONValue withField(std::string_view base, std::string_view key, std::optional<std::string_view> value) {
    JSONValue row = JSONValue::parse(base);
    if (value) {
        row.objectValue()->set(std::string(key), JSONValue::parse(*value));
    } else {
        row.objectValue()->erase(key);
    }
    return row;
}

// The row decoded and encoded again, as JSON text; nullopt when decoding
// fails.
template <class Row>
std::optional<std::string> reencodedValue(const JSONValue& json) {
    try {
        return toJSONText(Row::fromJSON(json).toJSON());
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

template <class Row>
std::optional<std::string> reencoded(std::string_view text) {
    return reencodedValue<Row>(JSONValue::parse(text));
}

template <class Row>
Row decoded(std::string_view text) {
    return Row::fromJSON(JSONValue::parse(text));
}

inline constexpr std::string_view kFails = "<row fails>";
inline constexpr std::string_view kAbsent = "<absent>";

// What becomes of one key when the row is decoded and encoded again: the
// JSON text written under it, kAbsent when nothing is, kFails when the row
// does not decode.
template <class Row>
std::string fieldOutcome(const JSONValue& json, std::string_view key) {
    try {
        const JSONValue out = Row::fromJSON(json).toJSON();
        const JSONValue* value = out.find(key);
        return value ? toJSONText(*value) : std::string(kAbsent);
    } catch (const JSONDecodeError&) {
        return std::string(kFails);
    }
}

// One line of a decode table: the JSON text put under `key` in a valid base
// row (nullopt removes the key) and the expected outcome for that key.
struct FieldCase {
    const char* key;
    std::optional<std::string_view> value;
    std::string_view expected;
};

template <class Row, std::size_t N>
void expectFieldCases(std::string_view base, const FieldCase (&cases)[N]) {
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::string(c.value.value_or("<missing>")));
        EXPECT_EQ(fieldOutcome<Row>(withField(base, c.key, c.value), c.key), c.expected);
    }
}

}  // namespace vevu::fixtures::rows
