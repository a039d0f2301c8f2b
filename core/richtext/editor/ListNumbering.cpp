/*
 * Numbers list items with two parallel stacks, one entry per depth, which must grow and shrink
 * together. nextItem() drops deeper lists, then either counts on at its own depth or replaces that
 * entry, so items have to be passed in text order.
 */
#include "richtext/editor/ListNumbering.hpp"

#include <limits>

namespace vevu {

std::int64_t ListNumbering::nextItem(const std::vector<RichListKind>& levels) {
    const std::size_t depth = levels.size();
    if (depth == 0) {
        clear();
        return 0;
    }
    cutTo(depth);
    if (counters_.size() == depth) {
        if (ordered_.back() == levels.back().isOrdered()) {
            // A stored start near the limit must not wrap to a negative number.
            if (counters_.back() < std::numeric_limits<std::int64_t>::max()) ++counters_.back();
        } else {
            counters_.pop_back();
            ordered_.pop_back();
        }
    }
    // Also refills an entry popped above: after bullets, an ordered level starting at 3 gives 3,
    // and the next such item 4.
    while (counters_.size() < depth) {
        const RichListKind& level = levels[counters_.size()];
        counters_.push_back(level.isOrdered() ? level.start() : 1);
        ordered_.push_back(level.isOrdered());
    }
    return counters_.back();
}

void ListNumbering::resumeAt(const std::vector<RichListKind>& levels, std::int64_t shown) {
    (void)nextItem(levels);
    if (!levels.empty() && levels.back().isOrdered()) counters_.back() = shown;
}

void ListNumbering::cutTo(std::size_t depth) {
    if (counters_.size() > depth) {
        counters_.resize(depth);
        ordered_.resize(depth);
    }
}

void ListNumbering::clear() {
    counters_.clear();
    ordered_.clear();
}

}  // namespace vevu
