#include "catalog/MentionCatalogTree.hpp"

#include <algorithm>
#include <unordered_set>

#include "model/TextEquality.hpp"
#include "people/Slug.hpp"

namespace vevu::MentionCatalog::detail {

NodeTree::NodeTree(const std::vector<NestRef>& nodes) : nodes_(nodes) {
    firstIndex_.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) firstIndex_.try_emplace(canonicalText(nodes[i].id), i);
}

std::optional<std::size_t> NodeTree::find(std::string_view id) const {
    const auto found = firstIndex_.find(canonicalText(id));
    if (found == firstIndex_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::size_t> NodeTree::lineage(std::string_view id) const {
    std::vector<std::size_t> path;
    std::optional<std::size_t> current = find(id);
    if (!current) return path;
    // The node itself counts as seen, so a node that is its own ancestor
    // through a loop is not listed twice.
    std::unordered_set<std::size_t> seen{*current};
    path.push_back(*current);
    while (const std::optional<std::string>& parentId = nodes_[*current].parentId) {
        current = find(*parentId);
        if (!current || !seen.insert(*current).second) break;
        path.push_back(*current);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::string NodeTree::capturePath(std::string_view id) const {
    std::string path;
    for (const std::size_t index : lineage(id)) {
        const std::string slug = slugify(nodes_[index].name);
        if (slug.empty()) continue;
        if (!path.empty()) path += '/';
        path += slug;
    }
    return path;
}

std::string NodeTree::displayPath(std::string_view id) const {
    std::string path;
    bool first = true;
    for (const std::size_t index : lineage(id)) {
        if (!first) path += " / ";
        path += nodes_[index].name;
        first = false;
    }
    return path;
}

std::optional<std::size_t> firstChild(const std::vector<NestRef>& nodes, const std::optional<std::string>& parent,
                                      const std::string& slug) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (textEqual(nodes[i].parentId, parent) && slugify(nodes[i].name) == slug) return i;
    }
    return std::nullopt;
}

}  // namespace vevu::MentionCatalog::detail
