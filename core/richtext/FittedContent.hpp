// A content list that holds exactly its nodes.
#pragma once

#include <iterator>
#include <utility>
#include <vector>

#include "model/TipTapNode.hpp"

namespace vevu {

// `nodes` moved into a list with no spare room. A list grown node by node
// keeps up to half its room spare for as long as the document lives, and a
// long import pays a fresh page for every spare byte; the grown list's own
// memory goes back to the allocator at once, to be taken by the next one.
[[nodiscard]] inline std::vector<TipTapNode> fitted(std::vector<TipTapNode> nodes) {
    if (nodes.capacity() == nodes.size()) return nodes;
    std::vector<TipTapNode> exact;
    exact.reserve(nodes.size());
    std::move(nodes.begin(), nodes.end(), std::back_inserter(exact));
    return exact;
}

}  // namespace vevu
