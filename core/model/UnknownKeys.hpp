// Keeping what this build does not know. Small records (tombstones, settings,
// the home page setting, the vault configuration) carry an `unknown` map of
// every key that is not theirs and write it back next to their own keys.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu {

namespace UnknownKeys {

// A key of a record's object that can only be a name; there is no integer
// form.
struct Key {
    std::string stringValue;

    explicit Key(std::string name) : stringValue(std::move(name)) {}
    // An integer cannot make a key: always absent.
    static std::optional<Key> fromInt(std::int64_t) noexcept { return std::nullopt; }
    [[nodiscard]] std::optional<std::int64_t> intValue() const noexcept { return std::nullopt; }
    friend bool operator==(const Key&, const Key&) = default;
};

// Every member of `object` whose key is none of `ownKeys`, with its value as
// it is (null stays null), in the object's order.
[[nodiscard]] JSONObject read(const JSONObject& object, std::span<const std::string_view> ownKeys);
[[nodiscard]] inline JSONObject read(const JSONObject& object, std::initializer_list<std::string_view> ownKeys) {
    return read(object, std::span<const std::string_view>(ownKeys.begin(), ownKeys.size()));
}

// Writes each entry into `to` after the record's own keys; an empty map
// writes nothing. An entry whose key is already in `to` replaces its value.
void write(const JSONObject& unknown, JSONObject& to);

}  // namespace UnknownKeys

// A key of any name, optionally with an integer form, as the snapshot uses
// for its unrecognised top-level keys.
struct AnyCodingKey {
    std::string stringValue;
    std::optional<std::int64_t> intValue;

    explicit AnyCodingKey(std::string name) : stringValue(std::move(name)) {}
    // The name is the decimal text of the integer ("-12").
    explicit AnyCodingKey(std::int64_t integer) : stringValue(std::to_string(integer)), intValue(integer) {}

    friend bool operator==(const AnyCodingKey&, const AnyCodingKey&) = default;
};

}  // namespace vevu

template <>
struct std::hash<vevu::AnyCodingKey> {
    [[nodiscard]] std::size_t operator()(const vevu::AnyCodingKey& key) const noexcept {
        // Name, then whether an integer is present, then the integer.
        std::size_t h = std::hash<std::string>{}(key.stringValue);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(key.intValue.has_value() ? 1 : 0);
        if (key.intValue) mix(std::hash<std::int64_t>{}(*key.intValue));
        return h;
    }
};
