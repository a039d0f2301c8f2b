// Internal to the inlets: sorting lists by a text in the user's locale.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/Collation.hpp"

namespace vevu::detail {

// Sorts by `text(item)` in the user's locale, ignoring case but not accents;
// items with equal texts keep their order. One collation key per item, then
// plain byte comparisons, so long lists cost no collation per comparison.
template <class Item, class Text>
void sortByCollatedText(std::vector<Item>& items, Text text) {
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const Item& item : items) keys.push_back(text::collationKey(text(item), text::CollationStrength::secondary));
    // Sorting positions moves no item but once.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const std::size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

}  // namespace vevu::detail
