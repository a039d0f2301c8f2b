// Helpers shared by the mention catalog tests: brain and tag rows with only
// the fields a test names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CatalogRowFixtures.hpp"
#include "catalog/MentionCatalog.hpp"
#include "support/BrainFixtures.hpp"

namespace vevu::fixtures::mentions {

using catalog::tag;
using fixtures::brainNamed;

inline MentionCatalog::NestRef node(std::string id, std::string name,
                                    std::optional<std::string> parentId = std::nullopt) {
    return MentionCatalog::NestRef{std::move(id), std::move(name), std::move(parentId)};
}

template <class Row>
std::vector<std::string> names(const std::vector<Row>& rows) {
    std::vector<std::string> list;
    for (const Row& row : rows) list.push_back(row.name);
    return list;
}

}  // namespace vevu::fixtures::mentions
