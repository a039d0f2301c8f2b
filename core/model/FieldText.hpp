// One field of a record as JSON, without building its JSONValue: written
// straight into text, and compared with a JSON value, with the result that
// encodeJSON(value) would give. The row text writer (OverlaidRowWriter)
// goes through here for every field, so the few field types that carry
// nearly all of a vault's bytes (texts, numbers, sealed values, id lists)
// are written without a copy; any other type is built as a JSONValue once.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONCoding.hpp"
#include "model/JSONNumberText.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/TextEquality.hpp"

namespace vevu::fieldtext {

// A field written as a JSON string.
template <class T>
concept Text = std::is_convertible_v<const T&, std::string_view> && !std::same_as<T, JSONValue>;

// A field written as a JSON number.
template <class T>
concept Number = std::same_as<T, double> || std::same_as<T, std::int64_t> || std::same_as<T, int>;

// A field whose JSON this file writes itself; any other goes through
// encodeJSON.
template <class T>
concept Direct = Text<T> || Number<T> || std::same_as<T, bool> || std::same_as<T, CipherEnvelope> ||
    std::same_as<T, std::vector<std::string>>;

// The double its JSON number holds, as JSONCoding writes it.
template <Number T>
[[nodiscard]] double numberOf(T value) noexcept {
    if constexpr (std::same_as<T, std::int64_t>) {
        return int64AsJSONNumber(value);
    } else {
        return static_cast<double>(value);
    }
}

// Whether its JSON can be written as text at all: every number finite.
template <Direct T>
[[nodiscard]] bool writable(const T& value) noexcept {
    if constexpr (std::same_as<T, double>) return std::isfinite(value);
    return true;  // the integers convert to finite doubles; texts and envelopes hold no double
}

// Whether its JSON is the null or empty text that the overlay replaces with
// the raw value.
template <Direct T>
[[nodiscard]] bool blank(const T& value) noexcept {
    if constexpr (Text<T>) return std::string_view(value).empty();
    return false;
}

// encodeJSON(value) == json, under JSONValue's equality (texts by canonical
// equivalence, numbers as doubles, object members in any order).
template <Direct T>
[[nodiscard]] bool equals(const T& value, const JSONValue& json) {
    if constexpr (Text<T>) {
        const std::string* text = json.stringValue();
        return text && textEqual(std::string_view(value), *text);
    } else if constexpr (Number<T>) {
        return json.isNumber() && *json.numberValue() == numberOf(value);
    } else if constexpr (std::same_as<T, bool>) {
        return json.boolValue() == value;
    } else if constexpr (std::same_as<T, CipherEnvelope>) {
        const JSONObject* object = json.objectValue();
        if (!object || object->size() != 3) return false;
        const JSONValue* v = object->find("v");
        const JSONValue* iv = object->find("iv");
        const JSONValue* data = object->find("data");
        return v && iv && data && equals(value.v, *v) && equals(value.iv, *iv) && equals(value.data, *data);
    } else {
        const JSONArray* array = json.arrayValue();
        if (!array || array->size() != value.size()) return false;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!equals(value[i], (*array)[i])) return false;
        }
        return true;
    }
}

// Appends the text appendJSONText(out, encodeJSON(value)) appends. Throws
// JSONEncodeError for a non-finite number.
template <Direct T>
void append(std::string& out, const T& value) {
    if constexpr (Text<T>) {
        appendJSONString(out, std::string_view(value));
    } else if constexpr (Number<T>) {
        appendJSONNumber(out, numberOf(value));
    } else if constexpr (std::same_as<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::same_as<T, CipherEnvelope>) {
        // CipherEnvelope::toJSON's members, in its order.
        out += "{\"v\":";
        append(out, value.v);
        out += ",\"iv\":";
        append(out, value.iv);
        out += ",\"data\":";
        append(out, value.data);
        out += '}';
    } else {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            append(out, value[i]);
        }
        out += ']';
    }
}

}  // namespace vevu::fieldtext
