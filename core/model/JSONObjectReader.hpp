// Reads the fields of one record from its JSON object, each by the rule its
// format gives it:
//
//     JSONObjectReader in(json);                                // object or typeMismatch
//     std::string id = in.required<std::string>("id");          // missing/null/wrong type fail
//     std::string name = in.optional<std::string>("name").value_or("Brain");
//                                                               // missing/null default, wrong type fails
//     double createdAt = in.lenient<double>("createdAt").value_or(0);
//                                                               // any failure defaults
//     auto epoch = in.optional<std::int64_t>("keyEpoch");       // 2.5 or "3" fails the record
//     auto members = in.lenientElements<Member>("members");     // bad elements left out
//
// Failures are JSONDecodeError carrying the key path, so a record's decoder
// stays declarative and a caller that drops bad rows sees why.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

class JSONObjectReader {
public:
    // Throws JSONDecodeError (typeMismatch) when the value is not an object.
    explicit JSONObjectReader(const JSONValue& json);
    explicit JSONObjectReader(const JSONObject& object) noexcept : object_(&object) {}

    [[nodiscard]] const JSONObject& object() const noexcept { return *object_; }

    // The value under the key as it is, null included; nullptr when missing.
    [[nodiscard]] const JSONValue* value(std::string_view key) const { return object_->find(key); }
    // Present and not null.
    [[nodiscard]] bool hasValue(std::string_view key) const;

    // The field must be there: missing is keyNotFound, null valueNotFound, a
    // wrong type typeMismatch (or dataCorrupted for an unusable number).
    template <class T>
    T required(std::string_view key) const;

    // Missing or null reads as absent; a value of the wrong type fails.
    template <class T>
    [[nodiscard]] std::optional<T> optional(std::string_view key) const;

    // Missing, null or unreadable reads as absent; never fails.
    template <class T>
    [[nodiscard]] std::optional<T> lenient(std::string_view key) const;

    // A list read element by element: missing, null or not an array gives
    // the empty list, and an element that does not decode is left out, the
    // others kept in order. Never fails. (A list read with `lenient` instead
    // is lost as a whole to one bad element.)
    template <class T>
    std::vector<T> lenientElements(std::string_view key) const;

    // An integer field that also takes a fractional number cut toward zero
    // (7.9 -> 7, -7.9 -> -7). Absent when missing, not a number, or outside
    // the int64 range; never fails.
    [[nodiscard]] std::optional<std::int64_t> int64TowardZero(std::string_view key) const;

    // Every member whose key is not one of `known`, values as they are (null
    // kept as null), in the object's order: the record's unknown-key map.
    [[nodiscard]] JSONObject unknownKeys(std::initializer_list<std::string_view> known) const;

private:
    template <class T>
    T decodeAt(std::string_view key, const JSONValue& json) const;

    const JSONObject* object_;
};

template <class T>
T JSONObjectReader::decodeAt(std::string_view key, const JSONValue& json) const {
    try {
        return JSONCoding<T>::decode(json);
    } catch (const JSONDecodeError& error) {
        throw error.prefixed(key);
    }
}

template <class T>
T JSONObjectReader::required(std::string_view key) const {
    const JSONValue* json = value(key);
    if (!json) throw JSONDecodeError(JSONDecodeError::Kind::keyNotFound, {std::string(key)});
    if (json->isNull()) throw JSONDecodeError(JSONDecodeError::Kind::valueNotFound, {std::string(key)});
    return decodeAt<T>(key, *json);
}

template <class T>
std::optional<T> JSONObjectReader::optional(std::string_view key) const {
    const JSONValue* json = value(key);
    if (!json || json->isNull()) return std::nullopt;
    return decodeAt<T>(key, *json);
}

template <class T>
std::optional<T> JSONObjectReader::lenient(std::string_view key) const {
    try {
        return optional<T>(key);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

template <class T>
std::vector<T> JSONObjectReader::lenientElements(std::string_view key) const {
    std::vector<T> elements;
    const JSONValue* json = value(key);
    const JSONArray* array = json ? json->arrayValue() : nullptr;
    if (!array) return elements;
    elements.reserve(array->size());
    for (const JSONValue& element : *array) {
        try {
            elements.push_back(JSONCoding<T>::decode(element));
        } catch (const JSONDecodeError&) {
            // Left out; the rest of the list still counts.
        }
    }
    return elements;
}

}  // namespace vevu
