// Internal to the mention catalog: a node list with each node's slug, its
// children and its id looked up by map, so that resolving or making many
// typed paths costs a lookup per segment instead of a pass over the list.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog/MentionCatalogTypes.hpp"

namespace vevu::MentionCatalog::detail {

class PathIndex {
public:
    explicit PathIndex(std::vector<NestRef> nodes);

    [[nodiscard]] const std::vector<NestRef>& nodes() const { return nodes_; }
    [[nodiscard]] std::vector<NestRef> release() && { return std::move(nodes_); }

    // The node the path segments name: a lone segment naming exactly one node
    // anywhere, else the walk down from the roots, a slug per level.
    [[nodiscard]] std::optional<std::string> nodeId(const std::vector<std::string>& segments) const;

    // The first node in list order below `parent` (a root when absent) whose
    // name has the slug.
    [[nodiscard]] std::optional<std::size_t> firstChild(const std::optional<std::string>& parent,
                                                        const std::string& slug) const;

    // The ancestors of the first node with the id, counted no further than
    // `limit`; the walk stops at a missing parent and at a loop.
    [[nodiscard]] std::size_t ancestorsUpTo(std::string_view id, std::size_t limit) const;

    void add(NestRef node);

private:
    struct SlugUse {
        std::size_t count = 0;
        std::size_t first = 0;
    };

    std::optional<std::size_t> find(std::string_view id) const;

    std::vector<NestRef> nodes_;
    // (parent key, slug) -> first index; the key of a root is empty, any
    // other parent's is "p" and the canonical text of its id.
    std::map<std::pair<std::string, std::string>, std::size_t> children_;
    std::unordered_map<std::string, SlugUse> slugs_;
    // Canonical text of an id -> its first index.
    std::unordered_map<std::string, std::size_t> firstIndex_;
};

}  // namespace vevu::MentionCatalog::detail
