// Helpers shared by the mention catalog tests: brain and tag rows with only
// the fields a test names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/MentionCatalog.hpp"

namespace vevu::fixtures::mentions {

inline Tag tag(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt) {
    return Tag{.id = std::move(id),
               .name = std::move(name),
               .parentId = std::move(parentId),
               .sharedId = std::nullopt,
               .updatedAt = std::nullopt};
}

inline Brain brain(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt) {
    return Brain::personal(std::move(id), std::move(name), "#6B756E", std::nullopt, std::move(parentId), 0);
}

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
