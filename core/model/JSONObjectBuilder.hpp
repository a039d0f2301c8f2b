// Writes one record as a JSON object, keys in the order they are added:
//
//     return JSONObjectBuilder()
//         .add("id", id)
//         .add("deletedAt", deletedAt)
//         .addIfPresent("sharedId", sharedId)   // an absent field writes no key
//         .addUnknown(unknown)                  // the record's unknown keys last
//         .build();
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"
#include "model/UnknownKeys.hpp"

namespace vevu {

class JSONObjectBuilder {
public:
    JSONObjectBuilder() = default;
    explicit JSONObjectBuilder(std::size_t expectedKeys) { object_.reserve(expectedKeys); }

    // One of the record's own keys; each is added once.
    template <class T>
    JSONObjectBuilder& add(std::string_view key, const T& value) {
        object_.append(std::string(key), encodeJSON(value));
        return *this;
    }

    template <class T>
    JSONObjectBuilder& addIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) add(key, *value);
        return *this;
    }

    // The record's unknown-key map, into the same object. An empty map adds
    // nothing. A key that repeats one already written replaces its value, as
    // a second write under one key does in the platform's encoder.
    JSONObjectBuilder& addUnknown(const JSONObject& unknown) {
        UnknownKeys::write(unknown, object_);
        return *this;
    }

    [[nodiscard]] JSONObject takeObject() { return std::move(object_); }
    [[nodiscard]] JSONValue build() { return JSONValue(std::move(object_)); }

private:
    JSONObject object_;
};

}  // namespace vevu
