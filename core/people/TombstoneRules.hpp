// Which identifiers a deleted or merged-away person leaves tombstones for:
// its own id and the ids its addresses would make, so that no device brings
// the person back from an address seen again.
#pragma once

#include <string>
#include <vector>

#include "people/VaultPerson.hpp"

namespace vevu::PeopleRules {

// The person's id, then personIdForEmail of each of its addresses, each once.
[[nodiscard]] std::vector<std::string> tombstoneIds(const VaultPerson& person);

// For a merge into `keeper`: each source's own id (unless it is the
// keeper's), then its address ids that the keeper does not also own; each
// once, and never the keeper's id.
[[nodiscard]] std::vector<std::string> tombstoneIdsAfterMerge(const std::vector<VaultPerson>& sources,
                                                              const VaultPerson& keeper);

}  // namespace vevu::PeopleRules
