// A node's content of one child.
#pragma once

#include <utility>
#include <vector>

#include "model/TipTapNode.hpp"

namespace vevu {

// A content list of the one node, moved in: a braced list would copy it, and
// with it the node's whole subtree.
[[nodiscard]] inline std::vector<TipTapNode> onlyChild(TipTapNode node) {
    std::vector<TipTapNode> content;
    content.push_back(std::move(node));
    return content;
}

}  // namespace vevu
