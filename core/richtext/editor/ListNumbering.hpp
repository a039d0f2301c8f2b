#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "richtext/RichListKind.hpp"

namespace vevu {

// The running numbers of the lists around the paragraph that normalize() is
// at: one counter and one "is ordered" flag per list depth.
class ListNumbering {
public:
    // The number of the next item whose levels are `levels`: the list at its
    // depth continues when it is of the same kind (both ordered or both
    // bullets) and starts afresh otherwise; missing outer depths start at
    // their level's start (1 for bullets). A counter at the largest integer
    // stays there. An item without levels has no list: it clears the stacks
    // and gets 0.
    [[nodiscard]] std::int64_t nextItem(const std::vector<RichListKind>& levels);
    // An item whose marker already shows `shown`: counted like nextItem(),
    // then its own level goes on from the number it shows. A bullet level
    // shows no number, so there `shown` is ignored.
    void resumeAt(const std::vector<RichListKind>& levels, std::int64_t shown);

    // A continuation paragraph at `depth`: deeper lists end, the lists around
    // it go on counting after it.
    void cutTo(std::size_t depth);
    // Anything outside a list: the next list numbers afresh.
    void clear();

    [[nodiscard]] std::size_t depth() const { return counters_.size(); }

private:
    std::vector<std::int64_t> counters_;
    std::vector<bool> ordered_;
};

}  // namespace vevu
