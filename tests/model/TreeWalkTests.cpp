#include "model/TreeWalk.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace vevu {
namespace {

struct Node {
    std::string name;
    std::vector<Node> children;
};

std::span<const Node> childrenOf(const Node& node) { return node.children; }

// Enter and leave events as "<name" and ">name", with the sibling index on
// entry; `skip` names the nodes whose children are not walked.
std::string trace(const std::vector<Node>& roots, const std::string& skip = "") {
    std::string out;
    walkTree(
        std::span<const Node>(roots), childrenOf,
        [&](const Node& node, std::size_t index) {
            out += "<" + node.name + std::to_string(index) + " ";
            return skip.find(node.name) == std::string::npos;
        },
        [&](const Node& node) { out += ">" + node.name + " "; });
    return out;
}

TEST(TreeWalk, DocumentOrderWithBracketedLeaves) {
    const std::vector<Node> roots{
        {"a", {{"b", {}}, {"c", {{"d", {}}}}}},
        {"e", {}},
    };
    EXPECT_EQ(trace(roots), "<a0 <b0 >b <c1 <d0 >d >c >a <e1 >e ");
    // A node not walked into gets no leave, and its children are not seen.
    EXPECT_EQ(trace(roots, "c"), "<a0 <b0 >b <c1 >a <e1 >e ");
    EXPECT_EQ(trace({}), "");
}

TEST(TreeWalk, DeepTreesDoNotRecurse) {
    // Deep enough to overflow the stack of a recursive walk under the
    // sanitizers; built and torn down level by level for the same reason.
    constexpr std::size_t kDepth = 200'000;
    std::vector<Node> roots(1);
    std::vector<Node>* level = &roots;
    for (std::size_t i = 1; i < kDepth; ++i) {
        level->front().children.resize(1);
        level = &level->front().children;
    }
    std::size_t entered = 0;
    std::size_t left = 0;
    walkTree(
        std::span<const Node>(roots), childrenOf,
        [&](const Node&, std::size_t) {
            ++entered;
            return true;
        },
        [&](const Node&) { ++left; });
    EXPECT_EQ(entered, kDepth);
    EXPECT_EQ(left, kDepth);
    while (!roots.front().children.empty()) {
        std::vector<Node> below = std::move(roots.front().children);
        roots = std::move(below);
    }
}

}  // namespace
}  // namespace vevu
