// Rows that form a tree through a parent id: brains and tags. The tree rules
// (depth, descendants, paths, tree order) are written once over this concept.
#pragma once

#include <concepts>
#include <optional>
#include <string>

namespace vevu {

template <class T>
concept Nestable = requires(const T& row) {
    { row.id } -> std::convertible_to<const std::string&>;
    { row.name } -> std::convertible_to<const std::string&>;
    { row.parentId } -> std::convertible_to<const std::optional<std::string>&>;
};

}  // namespace vevu
