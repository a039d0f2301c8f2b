// How values of C++ types are read from and written to JSONValue, with the
// strictness of the platform's JSON decoder:
//  - a string field takes only a string, a bool field only true or false;
//  - a double field takes any number (integer or fractional), never a bool
//    or a quoted number;
//  - an integer field takes a number only when it is integral and in range
//    (12.0 and 1e2 are 12 and 100; 12.5 is refused as dataCorrupted, and so
//    is 2^63 for an int64); a double never reaches an integer cast unchecked.
//
// Records follow one convention so that generic code (row lists, overlays,
// conversions) serves every row type:
//
//     struct Tombstone {
//         JSONValue toJSON() const;                      // never throws
//         static Tombstone fromJSON(const JSONValue&);   // throws JSONDecodeError
//     };
//
// That is the JSONCodable concept; a record that is only read or only
// written has just that half (JSONDecodableRecord, JSONEncodableRecord).
// Other types (enumerations with a fallback, say) specialise JSONCoding<T>
// with the same two functions.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/NumberConversion.hpp"

namespace vevu {

template <class T>
concept JSONDecodableRecord = requires(const JSONValue& json) {
    { T::fromJSON(json) } -> std::same_as<T>;
};

template <class T>
concept JSONEncodableRecord = requires(const T& value) {
    { value.toJSON() } -> std::same_as<JSONValue>;
};

template <class T>
concept JSONCodable = JSONDecodableRecord<T> && JSONEncodableRecord<T>;

// decode: the value, or JSONDecodeError with a path relative to the value.
// encode: the value's JSON.
template <class T>
struct JSONCoding;

namespace detail {
[[noreturn]] inline void typeMismatch() { throw JSONDecodeError(JSONDecodeError::Kind::typeMismatch, {}); }
[[noreturn]] inline void dataCorrupted() { throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {}); }
}  // namespace detail

template <>
struct JSONCoding<std::string> {
    [[nodiscard]] static std::string decode(const JSONValue& json) {
        if (const std::string* s = json.stringValue()) return *s;
        detail::typeMismatch();
    }
    [[nodiscard]] static JSONValue encode(const std::string& value) { return JSONValue(value); }
};

// Shares the string's payload with the value it is read from.
template <>
struct JSONCoding<SharedText> {
    [[nodiscard]] static SharedText decode(const JSONValue& json) {
        if (std::optional<SharedText> s = json.sharedStringValue()) return std::move(*s);
        detail::typeMismatch();
    }
    [[nodiscard]] static JSONValue encode(const SharedText& value) { return JSONValue(value); }
};

template <>
struct JSONCoding<bool> {
    [[nodiscard]] static bool decode(const JSONValue& json) {
        if (const auto b = json.boolValue()) return *b;
        detail::typeMismatch();
    }
    [[nodiscard]] static JSONValue encode(bool value) { return JSONValue(value); }
};

template <>
struct JSONCoding<double> {
    [[nodiscard]] static double decode(const JSONValue& json) {
        if (!json.isNumber()) detail::typeMismatch();
        return *json.numberValue();
    }
    [[nodiscard]] static JSONValue encode(double value) { return JSONValue(value); }
};

template <>
struct JSONCoding<std::int64_t> {
    [[nodiscard]] static std::int64_t decode(const JSONValue& json) {
        if (!json.isNumber()) detail::typeMismatch();
        if (const auto integer = exactInt64(*json.numberValue())) return *integer;
        detail::dataCorrupted();
    }
    // Held as a double, like every JSON number of the system.
    [[nodiscard]] static JSONValue encode(std::int64_t value) { return JSONValue(int64AsJSONNumber(value)); }
};

template <>
struct JSONCoding<int> {
    [[nodiscard]] static int decode(const JSONValue& json) {
        if (!json.isNumber()) detail::typeMismatch();
        if (const auto integer = exactInt(*json.numberValue())) return *integer;
        detail::dataCorrupted();
    }
    [[nodiscard]] static JSONValue encode(int value) { return JSONValue(static_cast<double>(value)); }
};

// Any JSON value, null included.
template <>
struct JSONCoding<JSONValue> {
    [[nodiscard]] static JSONValue decode(const JSONValue& json) { return json; }
    [[nodiscard]] static JSONValue encode(const JSONValue& value) { return value; }
};

template <>
struct JSONCoding<JSONObject> {
    [[nodiscard]] static JSONObject decode(const JSONValue& json) {
        if (const JSONObject* object = json.objectValue()) return *object;
        detail::typeMismatch();
    }
    [[nodiscard]] static JSONValue encode(const JSONObject& value) { return JSONValue(value); }
};

template <JSONCodable T>
struct JSONCoding<T> {
    [[nodiscard]] static T decode(const JSONValue& json) { return T::fromJSON(json); }
    [[nodiscard]] static JSONValue encode(const T& value) { return value.toJSON(); }
};

// A record that is only ever read (a service's answer) or only ever written
// (a request's body) has just that half.
template <JSONDecodableRecord T>
struct JSONCoding<T> {
    static T decode(const JSONValue& json) { return T::fromJSON(json); }
};

template <JSONEncodableRecord T>
struct JSONCoding<T> {
    static JSONValue encode(const T& value) { return value.toJSON(); }
};

// An array whose every element decodes; one that fails fails the list.
template <class T>
struct JSONCoding<std::vector<T>> {
    [[nodiscard]] static std::vector<T> decode(const JSONValue& json) {
        const JSONArray* array = json.arrayValue();
        if (!array) detail::typeMismatch();
        std::vector<T> values;
        values.reserve(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            try {
                values.push_back(JSONCoding<T>::decode((*array)[i]));
            } catch (const JSONDecodeError& error) {
                throw error.prefixed(codingPathIndex(i));
            }
        }
        return values;
    }
    [[nodiscard]] static JSONValue encode(const std::vector<T>& values) {
        JSONArray array;
        array.reserve(values.size());
        for (const T& value : values) array.push_back(JSONCoding<T>::encode(value));
        return JSONValue(std::move(array));
    }
};

// An object whose every value decodes; written in key order.
template <class T>
struct JSONCoding<std::map<std::string, T>> {
    [[nodiscard]] static std::map<std::string, T> decode(const JSONValue& json) {
        const JSONObject* object = json.objectValue();
        if (!object) detail::typeMismatch();
        std::map<std::string, T> values;
        for (const auto& [key, value] : *object) {
            try {
                values.insert_or_assign(key, JSONCoding<T>::decode(value));
            } catch (const JSONDecodeError& error) {
                throw error.prefixed(key);
            }
        }
        return values;
    }
    [[nodiscard]] static JSONValue encode(const std::map<std::string, T>& values) {
        JSONObject object;
        object.reserve(values.size());
        for (const auto& [key, value] : values) object.append(key, JSONCoding<T>::encode(value));
        return JSONValue(std::move(object));
    }
};

// The JSON of any codable value; text-like values (literals, string_view)
// become strings.
template <class T>
[[nodiscard]] JSONValue encodeJSON(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::same_as<T, JSONValue> &&
                  !std::same_as<T, SharedText>) {
        return JSONValue(std::string_view(value));
    } else {
        return JSONCoding<T>::encode(value);
    }
}

template <class T>
T decodeJSON(const JSONValue& json) {
    return JSONCoding<T>::decode(json);
}

}  // namespace vevu
