// Internal to the inlets: sorting lists by a text in the user's locale.
#pragma once

#include <algorithm>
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
    std::vector<std::pair<std::string, Item>> keyed;
    keyed.reserve(items.size());
    for (Item& item : items) {
        std::string key = text::collationKey(text(item), text::CollationStrength::secondary);
        keyed.emplace_back(std::move(key), std::move(item));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& entry : keyed) items.push_back(std::move(entry.second));
}

}  // namespace vevu::detail
