// The shape of a tree list, for the nesting and brain list tests.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "planning/Nesting.hpp"

namespace vevu::fixtures {

// Each row's id and depth, in order.
template <class T>
std::vector<std::pair<std::string, std::size_t>> treeShape(const std::vector<TreeRow<T>>& rows) {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const TreeRow<T>& row : rows) out.emplace_back(row.item.id, row.depth);
    return out;
}

}  // namespace vevu::fixtures
