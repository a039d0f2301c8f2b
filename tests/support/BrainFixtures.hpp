// Brains for tests and benchmarks: personal brains with only the fields a
// test names, and their ids.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Brain.hpp"

namespace vevu::fixtures {

// Not archived, created at 0, the default colour, no mark.
inline Brain brainNamed(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt,
                        std::optional<std::string> sharedId = std::nullopt) {
    Brain brain = Brain::personal(std::move(id), std::move(name), "#6B756E", std::nullopt, std::move(parentId), 0);
    brain.sharedId = std::move(sharedId);
    return brain;
}

inline std::vector<std::string> brainIds(const std::vector<Brain>& brains) {
    std::vector<std::string> out;
    for (const Brain& brain : brains) out.push_back(brain.id);
    return out;
}

}  // namespace vevu::fixtures
