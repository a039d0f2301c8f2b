/*
 * Reduces a tombstone list to one latest time per canonical id and weighs row stamps against it.
 * Stamps and deletion times both pass through comparableStamp before they are compared.
 */
#include "merge/DeletionTimes.hpp"

#include "merge/RowStamps.hpp"
#include "model/TextEquality.hpp"

namespace vevu::VaultMerge {

DeletionTimes::DeletionTimes(const std::vector<Tombstone>& tombs) {
    latest_.reserve(tombs.size());
    for (const Tombstone& tomb : tombs) {
        const double at = comparableStamp(tomb.deletedAt);
        const auto [entry, inserted] = latest_.try_emplace(canonicalText(tomb.id), at);
        // Times 5, 9 and 7 for one id leave 9, whatever their order.
        if (!inserted && at > entry->second) entry->second = at;
    }
}

std::optional<double> DeletionTimes::of(std::string_view id) const {
    const auto entry = latest_.find(canonicalText(id));
    if (entry == latest_.end()) return std::nullopt;
    return entry->second;
}

bool DeletionTimes::survives(std::string_view id, double stamp) const {
    const std::optional<double> deletedAt = of(id);
    return !deletedAt || comparableStamp(stamp) > *deletedAt;
}

}  // namespace vevu::VaultMerge
