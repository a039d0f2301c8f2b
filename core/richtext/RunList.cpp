/*
 * Keeps the runs as two stacks that meet at a movable split, and edits them by pushing and popping
 * there. Operations that change lengths or the number of runs go through splitBefore(), which
 * brings the run they touch to the back of before_; lookups and setAttributes() leave the split
 * where it is. total_ links the halves, turning a distance to the end into a start and back, so it
 * has to change with the length of the text.
 */
#include "richtext/RunList.hpp"

#include <algorithm>
#include <utility>

namespace vevu {

std::size_t RunList::start(std::size_t index) const {
    if (index < before_.size()) return before_[index].offset;
    return total_ - entry(index).offset;
}

const RunList::Entry& RunList::entry(std::size_t index) const {
    if (index < before_.size()) return before_[index];
    // after_ is stored last run first, so the first index past the split maps to its back.
    return after_[after_.size() - 1 - (index - before_.size())];
}

RunList::Entry& RunList::entry(std::size_t index) {
    if (index < before_.size()) return before_[index];
    return after_[after_.size() - 1 - (index - before_.size())];
}

std::size_t RunList::find(std::size_t position) const {
    if (!before_.empty() && position < before_.back().offset + before_.back().length) {
        const auto after = std::upper_bound(before_.begin(), before_.end(), position,
                                            [](std::size_t p, const Entry& run) { return p < run.offset; });
        return static_cast<std::size_t>(after - before_.begin()) - 1;
    }
    // After the split the distances to the end grow towards the back; the
    // run holding `position` is the nearest one starting at or before it.
    const std::size_t fromEnd = total_ - position;
    // With total_ 10 and runs after the split starting at 4 and 7, after_ holds the distances 6
    // and 3 as {3, 6}. Position 5 lies 5 from the end, the first distance not below that is 6, and
    // so the run starting at 4 is found.
    const auto at = std::lower_bound(after_.begin(), after_.end(), fromEnd,
                                     [](const Entry& run, std::size_t distance) { return run.offset < distance; });
    return before_.size() + (after_.size() - 1 - static_cast<std::size_t>(at - after_.begin()));
}

std::size_t RunList::splitAt(std::size_t position) {
    if (position >= total_) return size();
    const std::size_t index = find(position);
    if (start(index) == position) return index;
    // The run has to be at the back of before_ to be cut. With total_ 10 and a run covering 2 to
    // 8, a split at 5 leaves it length 3 and pushes a tail of distance 5 and length 3.
    splitBefore(index + 1);
    Entry& run = before_.back();
    const std::size_t tail = run.offset + run.length - position;
    run.length = position - run.offset;
    after_.push_back({total_ - position, tail, run.attributes});
    return index + 1;
}

void RunList::resize(std::size_t index, std::size_t length) {
    splitBefore(index + 1);
    Entry& run = before_.back();
    total_ = total_ - run.length + length;
    run.length = length;
}

void RunList::setAttributes(std::size_t index, SharedAttributes attributes) {
    entry(index).attributes = std::move(attributes);
}

void RunList::replace(std::size_t first, std::size_t last, const std::vector<Piece>& pieces) {
    splitBefore(last);
    for (std::size_t i = first; i < last; ++i) {
        total_ -= before_.back().length;
        before_.pop_back();
    }
    for (const Piece& piece : pieces) pushBefore(piece.length, piece.attributes);
}

void RunList::coalesce(std::size_t first, std::size_t last) {
    if (empty()) return;
    last = std::min(last, size() - 1);
    if (first >= last) return;
    splitBefore(first + 1);
    for (std::size_t merged = first; merged < last; ++merged) {
        Entry next = std::move(after_.back());
        after_.pop_back();
        Entry& kept = before_.back();
        // Comparing the handles first spares a comparison of the contents when both runs share one
        // attribute object.
        if (kept.attributes == next.attributes || *kept.attributes == *next.attributes) {
            kept.length += next.length;
        } else {
            before_.push_back({total_ - next.offset, next.length, std::move(next.attributes)});
        }
    }
}

void RunList::splitBefore(std::size_t count) {
    while (before_.size() > count) {
        Entry& run = before_.back();
        after_.push_back({total_ - run.offset, run.length, std::move(run.attributes)});
        before_.pop_back();
    }
    while (before_.size() < count) {
        // Relies on `count` being at most size(); otherwise after_ would run empty here.
        Entry& run = after_.back();
        before_.push_back({total_ - run.offset, run.length, std::move(run.attributes)});
        after_.pop_back();
    }
}

// A run appended at the split; the text grows by its length, so the runs
// after the split keep their distance to the end.
void RunList::pushBefore(std::size_t length, SharedAttributes attributes) {
    const std::size_t start = before_.empty() ? 0 : before_.back().offset + before_.back().length;
    before_.push_back({start, length, std::move(attributes)});
    total_ += length;
}

}  // namespace vevu
