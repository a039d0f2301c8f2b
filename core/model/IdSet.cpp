/*
 * Holds ids in canonical form by passing each one through an IdKey before the set is probed or
 * changed.
 */
#include "model/IdSet.hpp"

#include "model/TextEquality.hpp"

namespace vevu {

IdKey::IdKey(std::string_view id) : view_(id) {
    if (isAsciiText(id)) return;
    owned_ = canonicalText(id);
    view_ = owned_;
}

bool IdSet::add(std::string_view id) {
    const IdKey key(id);
    if (keys_.contains(key.view())) return false;
    // Stores an owned string, since the key's view ends with this call.
    keys_.emplace(key.view());
    return true;
}

bool IdSet::contains(std::string_view id) const {
    const IdKey key(id);
    return keys_.contains(key.view());
}

}  // namespace vevu
