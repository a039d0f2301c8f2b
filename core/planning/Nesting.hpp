// The tree rules over brains and tags, which nest through their parent ids,
// at most three levels deep: the path from the top down to an item, its
// depth, whether one item lies below another, labels and slug paths, the
// height of the tree below an item, whether an item may go under a parent,
// and the forest flattened into rows for the sidebar.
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
#include "people/Slug.hpp"

namespace vevu {

// One row of a flattened forest: the item and its level, 0 at the top.
template <class T>
struct TreeRow {
    T item;
    std::size_t depth = 0;

    bool operator==(const TreeRow&) const = default;
};

namespace Nesting {

// The number of levels. Depth counts from 0 at the top, so nothing may stand
// at depth maxDepth or deeper.
inline constexpr std::size_t maxDepth = 3;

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

    // The number of items above the first item with the id on its path: 0
    // at the top, for an id no item has, and for a parent that no item has.
    [[nodiscard]] std::size_t depth(std::string_view id) const;

    // The levels below the id: 0 without children, else one more than the
    // tallest child (the items naming the id as their parent, whatever
    // their own id). A child whose id is in `stops` or is met again on the
    // way down (a cycle) counts one level and is not walked below. An id
    // reached along several ways is walked once, so a damaged list costs
    // linear time; on a list of distinct ids, and on any list without a
    // cycle, that is also the tallest way down.
    [[nodiscard]] std::size_t subtreeHeight(std::string_view id, const IdSet& stops) const;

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
    // The items under each parent id, in list order, and the top-level ones.
    [[nodiscard]] IdMap<std::vector<std::size_t>> childrenById(std::vector<std::size_t>* topLevel) const;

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

// The number of items above the item with the id (see Forest::depth).
template <Nestable T>
[[nodiscard]] std::size_t depth(std::string_view id, const std::vector<T>& items) {
    return Forest(items).depth(id);
}

// The names along the path, the top first, joined with the separator; empty
// for an id that no item has.
template <Nestable T>
[[nodiscard]] std::string pathLabel(std::string_view id, const std::vector<T>& items, std::string_view separator) {
    std::string label;
    const std::vector<std::size_t> positions = Forest(items).path(id);
    for (std::size_t step = 0; step < positions.size(); ++step) {
        if (step > 0) label += separator;
        label += items[positions[step]].name;
    }
    return label;
}

// The slugs of the names along the path joined with "/", empty slugs left
// out: the path a mention of the item is typed as.
template <Nestable T>
[[nodiscard]] std::string slugPath(std::string_view id, const std::vector<T>& items) {
    std::string joined;
    for (const std::size_t position : Forest(items).path(id)) {
        const std::string slug = slugify(items[position].name);
        if (slug.empty()) continue;
        if (!joined.empty()) joined += '/';
        joined += slug;
    }
    return joined;
}

// Whether a new child of the parent would stand at maxDepth or deeper. A new
// top-level item never does, nor does a child of a parent no item has.
[[nodiscard]] bool wouldExceedDepth(const std::optional<std::string>& parentId, const Forest& forest);

template <Nestable T>
[[nodiscard]] bool wouldExceedDepth(const std::optional<std::string>& parentId, const std::vector<T>& items) {
    return wouldExceedDepth(parentId, Forest(items));
}

// Whether the item may go under the parent: always to the top; never under
// itself or an item below it (a loop); otherwise when it lands above
// maxDepth. Only the level of the item itself is checked; a caller keeping
// the items below it within the levels adds subtreeHeight.
[[nodiscard]] bool canReparent(std::string_view id, const std::optional<std::string>& parentId, const Forest& forest);

template <Nestable T>
[[nodiscard]] bool canReparent(std::string_view id, const std::optional<std::string>& parentId,
                               const std::vector<T>& items) {
    return canReparent(id, parentId, Forest(items));
}

// canReparent, and the items below the item stay within the levels too:
// the deepest of them, measured once the item stands under the parent (so a
// loop the move breaks does not count), lands above maxDepth.
template <Nestable T>
[[nodiscard]] bool canMoveWithSubtree(std::string_view id, const std::optional<std::string>& parentId,
                                      std::vector<T> items) {
    const Forest before(items);
    if (!canReparent(id, parentId, before)) return false;
    if (!parentId) return true;
    const std::size_t above = before.depth(*parentId);
    const std::optional<std::size_t> position = before.find(id);
    if (!position) return true;  // nothing moves
    items[*position].parentId = parentId;
    return above + 1 + Forest(items).subtreeHeight(id, IdSet{}) < maxDepth;
}

// The levels below the id (see Forest::subtreeHeight); `seen` holds ids
// that count as met already. Callers pass an empty set.
template <Nestable T>
[[nodiscard]] std::size_t subtreeHeight(std::string_view id, const std::vector<T>& items, const IdSet& seen = {}) {
    return Forest(items).subtreeHeight(id, seen);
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
