// A tag or brain list read once for typed paths: each node's slug, its
// children and its id looked up by map, so that resolving or making many
// typed paths costs a lookup per segment instead of a pass over the list.
//
// An index can be laid over another one that it leaves as it is: the layer
// sees the nodes below it first, then its own, as if its nodes had been
// appended to the list below. A capture makes its new tags in such a layer,
// so the index of the vault's list is worked out once and shared.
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

namespace vevu::MentionCatalog {

class PathIndex {
public:
    PathIndex() = default;
    explicit PathIndex(std::vector<NestRef> nodes);
    // An empty layer over `below`, which must outlive it and stay unchanged.
    explicit PathIndex(const PathIndex& below);
    PathIndex(PathIndex&&) noexcept = default;
    PathIndex& operator=(PathIndex&&) noexcept = default;

    // The nodes of this layer only, in the order added.
    [[nodiscard]] const std::vector<NestRef>& ownNodes() const noexcept { return nodes_; }
    [[nodiscard]] std::vector<NestRef> release() && { return std::move(nodes_); }
    // Every node seen from here: those below, then this layer's.
    [[nodiscard]] std::size_t size() const noexcept { return offset_ + nodes_.size(); }
    [[nodiscard]] const NestRef& node(std::size_t index) const;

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

    [[nodiscard]] std::optional<std::size_t> find(const std::string& canonicalId) const;
    [[nodiscard]] std::optional<std::size_t> ownChild(const std::string& parentKey, const std::string& slug) const;
    // How many nodes seen from here have the slug, and the first of them.
    [[nodiscard]] SlugUse slugUse(const std::string& slug) const;

    const PathIndex* below_ = nullptr;
    std::size_t offset_ = 0;  // the size of the index below
    std::vector<NestRef> nodes_;
    // (parent key, slug) -> first index; the key of a root is empty, any
    // other parent's is "p" and the canonical text of its id.
    std::map<std::pair<std::string, std::string>, std::size_t> children_;
    std::unordered_map<std::string, SlugUse> slugs_;
    // Canonical text of an id -> its first index.
    std::unordered_map<std::string, std::size_t> firstIndex_;
};

}  // namespace vevu::MentionCatalog
