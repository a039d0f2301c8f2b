#include "catalog/MentionPathIndex.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"
#include "people/Slug.hpp"

namespace vevu::MentionCatalog::detail {

namespace {

std::string parentKey(const std::optional<std::string>& parent) {
    return parent ? "p" + canonicalText(*parent) : std::string();
}

}  // namespace

PathIndex::PathIndex(std::vector<NestRef> nodes) {
    nodes_.reserve(nodes.size());
    for (NestRef& node : nodes) add(std::move(node));
}

void PathIndex::add(NestRef node) {
    const std::size_t index = nodes_.size();
    std::string slug = slugify(node.name);
    children_.try_emplace({parentKey(node.parentId), slug}, index);
    SlugUse& use = slugs_[std::move(slug)];
    if (use.count++ == 0) use.first = index;
    firstIndex_.try_emplace(canonicalText(node.id), index);
    nodes_.push_back(std::move(node));
}

std::optional<std::size_t> PathIndex::find(std::string_view id) const {
    const auto found = firstIndex_.find(canonicalText(id));
    if (found == firstIndex_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> PathIndex::firstChild(const std::optional<std::string>& parent,
                                                 const std::string& slug) const {
    const auto found = children_.find({parentKey(parent), slug});
    if (found == children_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> PathIndex::nodeId(const std::vector<std::string>& segments) const {
    if (segments.empty()) return std::nullopt;
    if (segments.size() == 1) {
        const auto use = slugs_.find(slugify(segments.front()));
        if (use != slugs_.end() && use->second.count == 1) return nodes_[use->second.first].id;
    }
    std::optional<std::string> parent;
    for (const std::string& segment : segments) {
        const std::optional<std::size_t> level = firstChild(parent, slugify(segment));
        if (!level) return std::nullopt;
        parent = nodes_[*level].id;
    }
    return parent;
}

std::size_t PathIndex::ancestorsUpTo(std::string_view id, std::size_t limit) const {
    std::optional<std::size_t> current = find(id);
    if (!current) return 0;
    // The walk is at most `limit` long, so the nodes seen are few.
    std::vector<std::size_t> seen{*current};
    while (seen.size() <= limit) {
        const std::optional<std::string>& parentId = nodes_[*current].parentId;
        if (!parentId) break;
        current = find(*parentId);
        if (!current || std::find(seen.begin(), seen.end(), *current) != seen.end()) break;
        seen.push_back(*current);
    }
    return seen.size() - 1;
}

}  // namespace vevu::MentionCatalog::detail
