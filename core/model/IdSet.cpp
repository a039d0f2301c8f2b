#include "merge/IdSet.hpp"

#include "model/TextEquality.hpp"

namespace vevu::VaultMerge {

bool IdSet::add(std::string_view id) { return keys_.insert(canonicalText(id)).second; }

bool IdSet::contains(std::string_view id) const { return keys_.contains(canonicalText(id)); }

}  // namespace vevu::VaultMerge
