// Tag rows with only the fields a catalog test names, for the search and the
// mention catalog tests alike.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "model/Tag.hpp"

namespace vevu::fixtures::catalog {

inline Tag tag(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt,
               std::optional<std::string> sharedId = std::nullopt) {
    return Tag{std::move(id), std::move(name), std::move(parentId), std::move(sharedId), std::nullopt};
}

}  // namespace vevu::fixtures::catalog
