// Which brains of a list belong to a shared brain: the brain itself, or the
// nearest brain above it, carries a non-empty `sharedId`. The walk up never
// leaves the list and never visits a brain twice: a parent id that names no
// brain of the list, or a loop without a shared brain, makes the brain
// personal. Each brain is walked once, whatever the depth of the tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/Brain.hpp"

namespace vevu::HostedMCP::detail {

class SharedTrees {
public:
    explicit SharedTrees(const std::vector<Brain>& brains);

    // For the brain at this index of the list.
    [[nodiscard]] bool isShared(std::size_t index) const { return shared_.at(index); }

private:
    std::vector<bool> shared_;
};

}  // namespace vevu::HostedMCP::detail
