#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vevu {

// UTF-16 units kept with a gap of spare room where the last edit was. An
// edit next to the one before it moves only the units in between, where a
// plain string shifts everything after the edit: typing into a long text
// costs what typing into a short one does.
//
// Reading a unit, or copying or comparing a stretch, leaves the gap where it
// is. A view of a stretch after the gap, or of the whole text, first closes
// the gap (moving the units after it once, until the next edit). Views of
// the units before the gap never move, and a closed gap stays closed until
// the next edit, so every view stays valid until the text next changes.
// Closing the gap changes the storage behind a const reader: one buffer is
// never read from two threads at once.
class GapBuffer {
public:
    GapBuffer() = default;
    explicit GapBuffer(std::u16string units) : units_(std::move(units)) {}
    GapBuffer(const GapBuffer&) = default;
    GapBuffer& operator=(const GapBuffer&) = default;
    // A moved-from buffer is empty.
    GapBuffer(GapBuffer&& other) noexcept
        : units_(std::move(other.units_)),
          gapStart_(std::exchange(other.gapStart_, 0)),
          gapLength_(std::exchange(other.gapLength_, 0)) {
        other.units_.clear();
    }
    GapBuffer& operator=(GapBuffer&& other) noexcept {
        if (this == &other) return *this;
        units_ = std::move(other.units_);
        gapStart_ = std::exchange(other.gapStart_, 0);
        gapLength_ = std::exchange(other.gapLength_, 0);
        other.units_.clear();
        return *this;
    }
    ~GapBuffer() = default;

    [[nodiscard]] std::size_t size() const { return units_.size() - gapLength_; }
    [[nodiscard]] bool empty() const { return size() == 0; }
    // The unit at `index`, which lies before size().
    [[nodiscard]] char16_t operator[](std::size_t index) const {
        return index < gapStart_ ? units_[index] : units_[index + gapLength_];
    }

    // The units of [start, start + length), which lies within the text.
    [[nodiscard]] std::u16string copy(std::size_t start, std::size_t length) const;
    [[nodiscard]] bool equals(std::size_t start, std::size_t length, std::u16string_view other) const;
    // A view of [start, start + length); closes the gap unless the stretch
    // lies before it.
    [[nodiscard]] std::u16string_view view(std::size_t start, std::size_t length) const;
    // All units as one string; closes the gap.
    [[nodiscard]] const std::u16string& whole() const;
    // True when `units` points into this buffer's storage.
    [[nodiscard]] bool holds(std::u16string_view units) const;

    // Replaces [start, start + length), which lies within the text.
    void replace(std::size_t start, std::size_t length, std::u16string_view with);

    friend bool operator==(const GapBuffer& a, const GapBuffer& b) { return a.whole() == b.whole(); }

private:
    void moveGap(std::size_t to) const;
    void reserveGap(std::size_t length);

    // The text with the gap's spare units at gapStart_. A closed gap has no
    // units in the string, so that whole() can hand the string out.
    mutable std::u16string units_;
    mutable std::size_t gapStart_ = 0;
    mutable std::size_t gapLength_ = 0;
};

}  // namespace vevu
