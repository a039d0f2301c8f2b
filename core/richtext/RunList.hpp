#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "richtext/Attributes.hpp"

namespace vevu {

// The attribute runs of one text, in order, kept split in two at the place
// of the last change: the runs before it know where they start, the runs
// after it how far their start lies from the end of the text. An edit there
// changes the length of the text without moving a single run after it, and
// runs come and go at the split by adding or dropping one at the end of a
// vector. Editing somewhere else first moves the split there, which costs
// the runs in between: typing, which edits where it edited last, costs the
// same in a long text as in a short one.
//
// Indexes count runs in text order; positions are UTF-16 units. The list
// keeps no rule about its runs (the text coalesces them) beyond covering
// the text from 0 without gaps.
class RunList {
public:
    // One run as handed in: its length and attributes (the start follows
    // from the runs before it).
    struct Piece {
        std::size_t length = 0;
        SharedAttributes attributes;
    };

    RunList() = default;
    RunList(const RunList&) = default;
    RunList& operator=(const RunList&) = default;
    // A moved-from list is empty.
    RunList(RunList&& other) noexcept
        : before_(std::move(other.before_)), after_(std::move(other.after_)), total_(std::exchange(other.total_, 0)) {
        other.before_.clear();
        other.after_.clear();
    }
    RunList& operator=(RunList&& other) noexcept {
        if (this == &other) return *this;
        before_ = std::move(other.before_);
        after_ = std::move(other.after_);
        total_ = std::exchange(other.total_, 0);
        other.before_.clear();
        other.after_.clear();
        return *this;
    }
    ~RunList() = default;

    [[nodiscard]] std::size_t size() const { return before_.size() + after_.size(); }
    [[nodiscard]] bool empty() const { return before_.empty() && after_.empty(); }
    // The length of the text the runs cover.
    [[nodiscard]] std::size_t total() const { return total_; }

    [[nodiscard]] std::size_t start(std::size_t index) const;
    [[nodiscard]] std::size_t length(std::size_t index) const { return entry(index).length; }
    [[nodiscard]] std::size_t end(std::size_t index) const { return start(index) + length(index); }
    [[nodiscard]] const SharedAttributes& attributes(std::size_t index) const { return entry(index).attributes; }

    // The run holding `position`, which lies before total().
    [[nodiscard]] std::size_t find(std::size_t position) const;

    // Makes a run begin at `position` and returns its index (size() when
    // `position` is at or past the end).
    std::size_t splitAt(std::size_t position);
    // Gives a run a new length; the runs after it move with its end.
    void resize(std::size_t index, std::size_t length);
    void setAttributes(std::size_t index, SharedAttributes attributes);
    // Replaces the runs first...last (exclusive) by `pieces`.
    void replace(std::size_t first, std::size_t last, const std::vector<Piece>& pieces);
    // Merges neighbours among the runs first...last (inclusive, cut to the
    // runs there are) whose attributes are equal; merging moves no position.
    void coalesce(std::size_t first, std::size_t last);

private:
    // `offset` is the start of a run before the split and the distance from
    // its start to the end of the text for one after it.
    struct Entry {
        std::size_t offset = 0;
        std::size_t length = 0;
        SharedAttributes attributes;
    };

    [[nodiscard]] const Entry& entry(std::size_t index) const;
    [[nodiscard]] Entry& entry(std::size_t index);
    // Moves the split so that `count` runs lie before it.
    void splitBefore(std::size_t count);
    void pushBefore(std::size_t length, SharedAttributes attributes);

    // The runs before the split, in order.
    std::vector<Entry> before_;
    // The runs after the split, last first, so that the one next to the
    // split is at the back.
    std::vector<Entry> after_;
    std::size_t total_ = 0;
};

}  // namespace vevu
