#include "richtext/GapBuffer.hpp"

#include <algorithm>
#include <functional>

namespace vevu {
namespace {

using Traits = std::char_traits<char16_t>;

// Spare room made when the gap runs out: a share of the text, so that a long
// paste costs amortised constant time per unit, and at least enough for a
// stretch of typing.
constexpr std::size_t minimumGap = 256;
constexpr std::size_t gapShare = 16;

}  // namespace

std::u16string GapBuffer::copy(std::size_t start, std::size_t length) const {
    std::u16string copied;
    copied.reserve(length);
    const std::size_t end = start + length;
    if (start < gapStart_) copied.append(units_, start, std::min(end, gapStart_) - start);
    if (end > gapStart_) {
        const std::size_t from = std::max(start, gapStart_);
        copied.append(units_, from + gapLength_, end - from);
    }
    return copied;
}

bool GapBuffer::equals(std::size_t start, std::size_t length, std::u16string_view other) const {
    if (other.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if ((*this)[start + i] != other[i]) return false;
    }
    return true;
}

std::u16string_view GapBuffer::view(std::size_t start, std::size_t length) const {
    if (gapLength_ > 0 && start + length > gapStart_) (void)whole();
    return std::u16string_view(units_).substr(start, length);
}

const std::u16string& GapBuffer::whole() const {
    if (gapLength_ > 0) {
        moveGap(size());
        units_.resize(size());
        gapLength_ = 0;
    }
    return units_;
}

bool GapBuffer::holds(std::u16string_view units) const {
    const std::less<const char16_t*> before;
    return !units.empty() && !before(units.data(), units_.data()) &&
           before(units.data(), units_.data() + units_.size());
}

void GapBuffer::replace(std::size_t start, std::size_t length, std::u16string_view with) {
    moveGap(start);
    // The replaced units join the gap.
    gapLength_ += length;
    reserveGap(with.size());
    Traits::copy(units_.data() + gapStart_, with.data(), with.size());
    gapStart_ += with.size();
    gapLength_ -= with.size();
}

void GapBuffer::moveGap(std::size_t to) const {
    if (gapLength_ > 0 && to < gapStart_) {
        Traits::move(units_.data() + to + gapLength_, units_.data() + to, gapStart_ - to);
    } else if (gapLength_ > 0 && to > gapStart_) {
        Traits::move(units_.data() + gapStart_, units_.data() + gapStart_ + gapLength_, to - gapStart_);
    }
    gapStart_ = to;
}

// Makes the gap hold at least `length` units, moving the units after it to
// the new end of the storage.
void GapBuffer::reserveGap(std::size_t length) {
    if (gapLength_ >= length) return;
    const std::size_t wanted = length + std::max(minimumGap, size() / gapShare);
    const std::size_t afterStart = gapStart_ + gapLength_;
    const std::size_t afterLength = units_.size() - afterStart;
    units_.resize(units_.size() + (wanted - gapLength_));
    Traits::move(units_.data() + units_.size() - afterLength, units_.data() + afterStart, afterLength);
    gapLength_ = wanted;
}

}  // namespace vevu
