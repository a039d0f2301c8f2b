/*
 * Answers path and ancestor questions from maps that are filled together with the node list and
 * hold positions into it. Positions run through the layers: those under offset_ belong to the
 * index below, the rest to this layer's own vector. Lookups ask the layer below first, so the
 * earliest node wins. As offset_ is taken once, growth below would make two nodes share a
 * position.
 */
#include "catalog/MentionPathIndex.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"
#include "people/Slug.hpp"

namespace vevu::MentionCatalog {

namespace {

// The prefix keeps a parent whose id is empty ("p") apart from no parent at all (""), so its
// children are not taken for roots.
std::string parentKey(const std::optional<std::string>& parent) {
    return parent ? "p" + canonicalText(*parent) : std::string();
}

}  // namespace

PathIndex::PathIndex(std::vector<NestRef> nodes) {
    nodes_.reserve(nodes.size());
    for (NestRef& node : nodes) add(std::move(node));
}

PathIndex::PathIndex(const PathIndex& below) : below_(&below), offset_(below.size()) {}

const NestRef& PathIndex::node(std::size_t index) const {
    return index < offset_ ? below_->node(index) : nodes_.at(index - offset_);
}

void PathIndex::add(NestRef node) {
    const std::size_t index = size();
    std::string slug = slugify(node.name);
    // A later sibling with the same slug keeps its place in the list but is not reached by walking
    // down.
    children_.try_emplace({parentKey(node.parentId), slug}, index);
    SlugUse& use = slugs_[std::move(slug)];
    // Counts this layer's nodes only; slugUse adds the count from below.
    if (use.count++ == 0) use.first = index;
    firstIndex_.try_emplace(canonicalText(node.id), index);
    nodes_.push_back(std::move(node));
}

// Every index below is smaller than every index of this layer, so the first
// node is the one below whenever there is one.
std::optional<std::size_t> PathIndex::find(const std::string& canonicalId) const {
    if (below_ != nullptr) {
        if (const std::optional<std::size_t> found = below_->find(canonicalId)) return found;
    }
    const auto found = firstIndex_.find(canonicalId);
    if (found == firstIndex_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> PathIndex::ownChild(const std::string& key, const std::string& slug) const {
    if (below_ != nullptr) {
        if (const std::optional<std::size_t> found = below_->ownChild(key, slug)) return found;
    }
    const auto found = children_.find({key, slug});
    if (found == children_.end()) return std::nullopt;
    return found->second;
}

PathIndex::SlugUse PathIndex::slugUse(const std::string& slug) const {
    // One "work" below and one here give a count of 2, with the lower one first.
    SlugUse use = below_ != nullptr ? below_->slugUse(slug) : SlugUse{};
    if (const auto own = slugs_.find(slug); own != slugs_.end()) {
        if (use.count == 0) use.first = own->second.first;
        use.count += own->second.count;
    }
    return use;
}

std::optional<std::size_t> PathIndex::firstChild(const std::optional<std::string>& parent,
                                                 const std::string& slug) const {
    return ownChild(parentKey(parent), slug);
}

std::optional<std::string> PathIndex::nodeId(const std::vector<std::string>& segments) const {
    if (segments.empty()) return std::nullopt;
    if (segments.size() == 1) {
        // If "ideas" exists only under "work", the lone segment finds it. With a second "ideas"
        // elsewhere the count is 2, and only a root of that slug will do.
        const SlugUse use = slugUse(slugify(segments.front()));
        if (use.count == 1) return node(use.first).id;
    }
    std::optional<std::string> parent;
    for (const std::string& segment : segments) {
        const std::optional<std::size_t> level = firstChild(parent, slugify(segment));
        if (!level) return std::nullopt;
        parent = node(*level).id;
    }
    return parent;
}

std::size_t PathIndex::ancestorsUpTo(std::string_view id, std::size_t limit) const {
    std::optional<std::size_t> current = find(canonicalText(id));
    if (!current) return 0;
    // The walk is at most `limit` long, so the nodes seen are few.
    std::vector<std::size_t> seen{*current};
    // The starting node is in the list too, so limit + 1 entries mean limit ancestors. With three
    // ancestors and a limit of 2, the list grows to 3 entries and the result is 2.
    while (seen.size() <= limit) {
        const std::optional<std::string>& parentId = node(*current).parentId;
        if (!parentId) break;
        current = find(canonicalText(*parentId));
        if (!current || std::find(seen.begin(), seen.end(), *current) != seen.end()) break;
        seen.push_back(*current);
    }
    return seen.size() - 1;
}

}  // namespace vevu::MentionCatalog
