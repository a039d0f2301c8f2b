// The tree rules over brains and tags, which nest through their parent ids:
// the path from the top down to an item, whether one item lies below
// another, and the forest flattened into rows for the sidebar.
//
// Synchronised rows can be damaged: a parent id that names no item, an item
// that is its own parent, longer cycles, ids given twice. Every rule here
// ends on such data, walks with its own stack instead of recursing, and
// answers for a whole list in one pass plus sorting. Finding the item with an
// id means the first item of the list with that id (under canonical
// equivalence); later ones with the same id are never found.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/Nestable.hpp"

namespace vevu {

// One row of a flattened forest: the item and its level, 0 at the top.
template <class T>
struct TreeRow {
    T item;
    std::size_t depth = 0;

    bool operator==(const TreeRow&) const = default;
};

namespace Nesting {

// An index over one list of items, for asking many questions of it. Answers
// are positions in the list. Keeps views of the items' ids, names and
// parent ids: the list must outlive the forest and stay unchanged.
class Forest {
public:
    template <Nestable T>
    explicit Forest(const std::vector<T>& items) {
        links_.reserve(items.size());
        for (const T& item : items) links_.push_back(Link{item.id, item.name, &item.parentId});
        index();
    }

    [[nodiscard]] std::size_t size() const noexcept { return links_.size(); }

    // The first item with the id.
    [[nodiscard]] std::optional<std::size_t> find(std::string_view id) const;

    // The first item with the parent id of the item at `position`; none for
    // an item at the top or whose parent no item has.
    [[nodiscard]] std::optional<std::size_t> parent(std::size_t position) const;

    // The first item with the id, then up through its parents to the top,
    // reversed: the top first, that item last. Empty when no item has the id.
    // The walk stops where a parent id comes back (a cycle) or names no item.
    [[nodiscard]] std::vector<std::size_t> path(std::string_view id) const;

    // For every item, the nearest item at or above it that `matches`,
    // walking up through parents: none when the walk reaches the top, a
    // parent that no item has, or an item it met already. Linear in the
    // number of items, whatever the shape of the forest.
    [[nodiscard]] std::vector<std::optional<std::size_t>> nearestUpward(
        const std::function<bool(std::size_t)>& matches) const;

    // For every item, whether its id is `ancestorId` or `isDescendant` holds
    // for its id and `ancestorId`. All false when no item has `ancestorId`.
    [[nodiscard]] std::vector<bool> subtree(std::string_view ancestorId) const;

    // The rows of treeRows as (position, depth).
    [[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> rows() const;

private:
    struct Link {
        std::string_view id;
        std::string_view name;
        const std::optional<std::string>* parentId;
    };

    void index();

    std::vector<Link> links_;
    IdMap<std::size_t> firstById_;
    std::vector<std::optional<std::size_t>> parents_;
};

// The items from the top down to the item with the id (see Forest::path).
template <Nestable T>
[[nodiscard]] std::vector<T> path(std::string_view id, const std::vector<T>& items) {
    std::vector<T> found;
    for (const std::size_t position : Forest(items).path(id)) found.push_back(items[position]);
    return found;
}

// Whether an item on the path of `id`, that item itself left out, has the id
// `ancestorId`. No item lies below itself; an id that no item has lies below
// nothing.
[[nodiscard]] bool isDescendant(std::string_view id, std::string_view ancestorId, const Forest& forest);

template <Nestable T>
[[nodiscard]] bool isDescendant(std::string_view id, std::string_view ancestorId, const std::vector<T>& items) {
    return isDescendant(id, ancestorId, Forest(items));
}

// The forest flattened, parents before their children: from the top-level
// items down, depth first, the children of each item (the items naming it
// as their parent that the walk has not met yet) ordered by a locale-aware
// comparison of their names, equal names in list order. The items no walk
// from the top reaches (below a missing parent, in a cycle, and everything
// below those) follow, flat at depth 0, in list order. An item whose id an
// item met before it holds is met already, so it may make no row.
template <Nestable T>
[[nodiscard]] std::vector<TreeRow<T>> treeRows(const std::vector<T>& items) {
    std::vector<TreeRow<T>> rows;
    for (const auto& [position, depth] : Forest(items).rows()) rows.push_back(TreeRow<T>{items[position], depth});
    return rows;
}

}  // namespace Nesting
}  // namespace vevu
