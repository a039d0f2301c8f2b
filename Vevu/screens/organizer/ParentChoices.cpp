/*
 * Works out which items may become a parent by walking the tree in its listed order and dropping
 * those that break a rule: items of shared brains, the edited item with everything below it, and
 * places where the result would be too deep. Brains and tags go through the same template and
 * differ only in the path separator. offersParent then checks an id against a list already made.
 */
#include "Vevu/screens/organizer/ParentChoices.hpp"

#include <algorithm>
#include <cstddef>

#include "planning/Nesting.hpp"

namespace vevu {

namespace {

// The deepest level an offered parent may stand at: its child then stands
// at the third and last level.
constexpr std::size_t deepestParentLevel = Nesting::maxDepth - 2;

template <class Item>
std::string pathLabelIn(const Nesting::Forest& forest, const std::vector<Item>& items, std::string_view id,
                        std::string_view separator) {
    std::string label;
    const std::vector<std::size_t> path = forest.path(id);
    for (std::size_t step = 0; step < path.size(); ++step) {
        // Goes by the step and not by the text so far, so an ancestor with an empty name still
        // keeps its place in the path.
        if (step > 0) label += separator;
        label += items[path[step]].name;
    }
    return label;
}

template <class Item>
std::vector<ParentChoice> parentChoices(const std::vector<Item>& items, const std::optional<std::string>& editedId,
                                        std::string_view separator) {
    const Nesting::Forest forest(items);
    // The edited item and everything below it; its levels below.
    std::vector<bool> excluded(items.size(), false);
    // Levels below the edited item; 0 for a new item or one without children, which leaves only
    // the parent's own depth to decide.
    std::size_t height = 0;
    if (editedId) {
        excluded = forest.subtree(*editedId);
        height = forest.subtreeHeight(*editedId, IdSet{});
    }
    std::vector<ParentChoice> choices;
    for (const auto& [position, treeDepth] : forest.rows()) {
        (void)treeDepth;  // the item's own depth counts its ancestors found
        const Item& item = items[position];
        // `excluded` has one flag per item, in the order of `items`, so the row's position indexes
        // both.
        if (item.sharedId || excluded[position]) continue;
        if (editedId && item.id == *editedId) continue;
        const std::size_t depth = forest.depth(item.id);
        // Depths count from 0 and a parent may stand at 1 at most. An edited item with children
        // has height 1: under a top-level parent 0 + 1 fits, under a second-level one 1 + 1 does
        // not. With grandchildren the height is 2, and even 0 + 2 is too deep.
        if (depth > deepestParentLevel || depth + height > deepestParentLevel) continue;
        choices.push_back(ParentChoice{item.id, pathLabelIn(forest, items, item.id, separator)});
    }
    return choices;
}

}  // namespace

std::vector<ParentChoice> brainParentChoices(const std::vector<Brain>& brains,
                                             const std::optional<std::string>& editedId) {
    return parentChoices(brains, editedId, brainPathSeparator);
}

std::vector<ParentChoice> tagParentChoices(const std::vector<Tag>& tags, const std::optional<std::string>& editedId) {
    return parentChoices(tags, editedId, tagPathSeparator);
}

// An empty list offers nothing, so the answer is false.
bool offersParent(const std::vector<ParentChoice>& choices, const std::string& id) {
    return std::ranges::any_of(choices, [&](const ParentChoice& choice) { return choice.id == id; });
}

}  // namespace vevu
