// What the targets over records read as JSON share: the input's first byte
// picks the check (one per record type, say), the rest is the JSON text it
// checks; a record decodes or fails with the decoding error only, and a
// value that must survive its JSON is held to it. For targets that link the
// core's model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "FuzzSupport.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::fuzz {

using JSONCheck = void (*)(const JSONValue&);

// Runs the check the first byte picks on the JSON of the rest; input that
// is empty or not JSON is passed over.
inline void runPickedCheck(const std::uint8_t* data, std::size_t size, std::span<const JSONCheck> checks) {
    if (size == 0) return;
    const std::optional<JSONValue> json = JSONValue::tryParse(asText(data + 1, size - 1));
    if (!json) return;
    checks[data[0] % checks.size()](*json);
}

// The record, or none when it does not decode (any other error stops the
// run as a finding).
template <class Record>
[[nodiscard]] std::optional<Record> decoded(const JSONValue& json) {
    try {
        return Record::fromJSON(json);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

// Written as JSON text and read back, the value is the same.
template <class Record>
void requireSameThroughJSON(const Record& value) {
    const Record again = Record::fromJSON(JSONValue::parse(toJSONText(value.toJSON())));
    require(again == value, "a decoded value encodes to JSON that decodes to the same value");
}

}  // namespace vevu::fuzz
