// A depth-first walk over a tree in document order that keeps its own stack
// instead of recursing: documents nest as deep as the text they were made
// from, so the depth of a tree is outside input.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vevu {

// Walks `roots` and, below every node it enters, the nodes `childrenOf(node)`
// gives (a std::span). `enter(node, index)` sees a node first, with its place
// among its siblings, and returns whether to walk into it; `leave(node)` sees
// every entered node once its children are done, so the two pair up like
// brackets. Returning false from `enter` skips the children and the leave.
template <class Node, class ChildrenOf, class Enter, class Leave>
void walkTree(std::span<const Node> roots, ChildrenOf childrenOf, Enter enter, Leave leave) {
    struct Frame {
        std::span<const Node> nodes;
        const Node* owner;  // the entered node these are the children of; none for the roots
        std::size_t next = 0;
    };
    std::vector<Frame> stack{Frame{roots, nullptr}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.nodes.size()) {
            const Node* owner = top.owner;
            stack.pop_back();
            if (owner) leave(*owner);
            continue;
        }
        const std::size_t index = top.next++;
        const Node& node = top.nodes[index];
        // `top` is not used past this point: pushing may move it.
        if (enter(node, index)) stack.push_back(Frame{childrenOf(node), &node});
    }
}

// The walk without a leave step.
template <class Node, class ChildrenOf, class Enter>
void walkTree(std::span<const Node> roots, ChildrenOf childrenOf, Enter enter) {
    walkTree(roots, childrenOf, enter, [](const Node&) {});
}

}  // namespace vevu
