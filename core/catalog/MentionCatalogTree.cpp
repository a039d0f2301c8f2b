/*
 * Maps the canonical text of each id to the first node carrying it, then follows parent links
 * through that map to build lineages and paths. Single lookups go through lineage, which walks
 * from the node up to its root and reverses the result; both path writers for one id join what it
 * returns. The whole-list version repeats that walk over parents and slugs gathered beforehand, so
 * the two walks must keep the same stopping rules to give equal paths. The tree holds only indices
 * and a reference, so the node list must not change while it is in use.
 */
#include "catalog/MentionCatalogTree.hpp"

#include <algorithm>
#include <unordered_set>

#include "model/TextEquality.hpp"
#include "people/Slug.hpp"

namespace vevu::MentionCatalog::detail {

NodeTree::NodeTree(const std::vector<NestRef>& nodes) : nodes_(nodes) {
    firstIndex_.reserve(nodes.size());
    // try_emplace leaves an existing entry alone, so a repeated id keeps its lowest index.
    for (std::size_t i = 0; i < nodes.size(); ++i) firstIndex_.try_emplace(canonicalText(nodes[i].id), i);
}

std::optional<std::size_t> NodeTree::find(std::string_view id) const {
    // An ASCII id is its own canonical text.
    const auto found = isAsciiText(id) ? firstIndex_.find(id) : firstIndex_.find(canonicalText(id));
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
        // Without the seen set a circular parent link would never end. If A and B name each other
        // as parent, the walk from A lists A and B, meets A again and stops; reversed, the lineage
        // is B, A.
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
        // Skipped before the separator is added, so a middle level with an empty slug gives
        // «work/urgent» and not «work//urgent».
        if (slug.empty()) continue;
        if (!path.empty()) path += '/';
        path += slug;
    }
    return path;
}

std::vector<std::string> NodeTree::capturePaths() const {
    const std::size_t count = nodes_.size();
    std::vector<std::optional<std::size_t>> parents(count);
    std::vector<std::string> slugs(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A parent id that is not in the list leaves the entry empty, which later ends the chain
        // just as having no parent does.
        if (nodes_[i].parentId) parents[i] = find(*nodes_[i].parentId);
        slugs[i] = slugify(nodes_[i].name);
    }
    // The walk of lineage() with the parents found above; a node counts as
    // seen when it carries the number of the current walk.
    std::vector<std::size_t> seenInWalk(count, 0);
    std::vector<std::size_t> chain;
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Walks are numbered from 1 because 0 marks a node no walk has reached. A new number makes
        // all older marks stale, so nothing has to be cleared between nodes.
        const std::size_t walk = i + 1;
        // The lookup cannot come back empty, since the constructor entered the id of every node.
        std::size_t current = *find(nodes_[i].id);  // the first node of a repeated id
        chain.assign(1, current);
        seenInWalk[current] = walk;
        while (const std::optional<std::size_t> parent = parents[current]) {
            if (seenInWalk[*parent] == walk) break;
            seenInWalk[*parent] = walk;
            chain.push_back(*parent);
            current = *parent;
        }
        std::string path;
        // The chain runs from the node up to its root, so it is read backwards to write the root
        // first.
        for (auto index = chain.rbegin(); index != chain.rend(); ++index) {
            if (slugs[*index].empty()) continue;
            if (!path.empty()) path += '/';
            path += slugs[*index];
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

std::string NodeTree::displayPath(std::string_view id) const {
    std::string path;
    // A flag is used instead of testing for an empty path, because names are written as stored: a
    // root with an empty name still gets its separator, giving « / Urgent».
    bool first = true;
    for (const std::size_t index : lineage(id)) {
        if (!first) path += " / ";
        path += nodes_[index].name;
        first = false;
    }
    return path;
}

}  // namespace vevu::MentionCatalog::detail
