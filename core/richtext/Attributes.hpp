#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "richtext/AttributeKey.hpp"

namespace vevu {

// What an attribute holds: a flag (the mark keys, `vevuMarker`, `vevuTable`)
// or a text (the encoded block, JSON, a link target). Readers decide what a
// value of the other kind means; a flag key counts as set whatever its value.
using AttributeValue = std::variant<bool, std::string>;

// The attributes of one run of the editor text: at most one value per key.
// Compared field by field, since runs are compared on every edit.
class Attributes {
public:
    Attributes() = default;
    Attributes(std::initializer_list<std::pair<AttributeKey, AttributeValue>> values);

    [[nodiscard]] bool has(AttributeKey key) const { return slot(key).has_value(); }
    [[nodiscard]] const std::optional<AttributeValue>& get(AttributeKey key) const { return slot(key); }
    // The value when it is a text; nullptr when absent or a flag.
    [[nodiscard]] const std::string* string(AttributeKey key) const;

    void set(AttributeKey key, AttributeValue value) { slot(key) = std::move(value); }
    void remove(AttributeKey key) { slot(key).reset(); }
    // Sets every key that `other` holds, replacing values already here.
    void merge(const Attributes& other);

    [[nodiscard]] bool empty() const;

    friend bool operator==(const Attributes&, const Attributes&) = default;

private:
    std::optional<AttributeValue>& slot(AttributeKey key) { return values_[static_cast<std::size_t>(key)]; }
    [[nodiscard]] const std::optional<AttributeValue>& slot(AttributeKey key) const {
        return values_[static_cast<std::size_t>(key)];
    }

    std::array<std::optional<AttributeValue>, attributeKeyCount> values_{};
};

// Runs share their attribute sets; a set is never changed once shared.
using SharedAttributes = std::shared_ptr<const Attributes>;

}  // namespace vevu
