// Internal to the mention catalog: walks up the parent links of one node
// list, with the first node of each id found through a map, so that ranking a
// long list does not search the list again for every ancestor of every node.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/MentionCatalogTypes.hpp"

namespace vevu::MentionCatalog::detail {

class NodeTree {
public:
    // Keeps a reference to `nodes`, which must outlive the tree.
    explicit NodeTree(const std::vector<NestRef>& nodes);

    // The index of the first node with the id.
    [[nodiscard]] std::optional<std::size_t> find(std::string_view id) const;

    // Indices from the root down to the node itself; empty for an unknown id.
    // The walk stops at a missing parent and at a node already on the path.
    [[nodiscard]] std::vector<std::size_t> lineage(std::string_view id) const;

    [[nodiscard]] std::string capturePath(std::string_view id) const;
    // capturePath() of every node's id, in list order, each name slugged
    // once and each parent link looked up once.
    [[nodiscard]] std::vector<std::string> capturePaths() const;
    [[nodiscard]] std::string displayPath(std::string_view id) const;

private:
    // Looks ids up by view, so that finding an ASCII id copies nothing.
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const noexcept { return std::hash<std::string_view>()(id); }
    };

    const std::vector<NestRef>& nodes_;
    // Keyed by canonicalText() of the id.
    std::unordered_map<std::string, std::size_t, IdHash, std::equal_to<>> firstIndex_;
};

}  // namespace vevu::MentionCatalog::detail
