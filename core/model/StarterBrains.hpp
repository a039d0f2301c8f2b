// The four brains a new vault starts with.
#pragma once

#include <vector>

#include "model/Brain.hpp"

namespace vevu::StarterBrains {

// Inbox, Work, Personal and Research, created at now-4 .. now-1 so that
// sorting by creation time keeps this order. Personal brains: no parent, no
// sharing, not archived.
[[nodiscard]] std::vector<Brain> defaults(double now);

}  // namespace vevu::StarterBrains
