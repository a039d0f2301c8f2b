// When each id of a tombstone list was deleted, and whether a row outlives
// that deletion.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Tombstone.hpp"

namespace vevu::VaultMerge {

class DeletionTimes {
public:
    // An id with several tombstones was deleted at the latest of their times.
    explicit DeletionTimes(const std::vector<Tombstone>& tombs);

    // The deletion time of the id; none when no tombstone names it.
    [[nodiscard]] std::optional<double> of(std::string_view id) const;
    // A row survives when no tombstone names its id or when its stamp is
    // strictly later than the deletion: a deletion in the same millisecond
    // removes the row.
    [[nodiscard]] bool survives(std::string_view id, double stamp) const;

private:
    std::unordered_map<std::string, double> latest_;  // by canonical id
};

}  // namespace vevu::VaultMerge
