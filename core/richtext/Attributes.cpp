/*
 * Keeps at most one value per key in an array indexed by the key, so lookups go straight to a slot
 * while `merge` and `empty` walk the slots.
 */
#include "richtext/Attributes.hpp"

#include <algorithm>

namespace vevu {

Attributes::Attributes(std::initializer_list<std::pair<AttributeKey, AttributeValue>> values) {
    // A key listed twice keeps its later value.
    for (const auto& [key, value] : values) set(key, value);
}

const std::string* Attributes::string(AttributeKey key) const {
    const auto& value = slot(key);
    return value ? std::get_if<std::string>(&*value) : nullptr;
}

void Attributes::merge(const Attributes& other) {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (other.values_[i]) values_[i] = other.values_[i];
    }
}

bool Attributes::empty() const {
    return std::none_of(values_.begin(), values_.end(), [](const auto& value) { return value.has_value(); });
}

}  // namespace vevu
