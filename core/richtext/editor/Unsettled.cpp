#include "richtext/editor/Unsettled.hpp"

#include <algorithm>

namespace vevu {
namespace {

// Where a position ends up when `range` is replaced by `insertedLength`
// units; one inside the replaced characters moves to the matching end of the
// new ones, so a stretch that met them still meets what replaced them.
std::size_t shiftedStart(std::size_t position, TextRange range, std::size_t insertedLength) {
    if (position <= range.location) return position;
    if (position >= range.end()) return position - range.length + insertedLength;
    return range.location;
}

std::size_t shiftedEnd(std::size_t position, TextRange range, std::size_t insertedLength) {
    if (position < range.location) return position;
    if (position >= range.end()) return position - range.length + insertedLength;
    return range.location + insertedLength;
}

}  // namespace

void Unsettled::replaced(TextRange range, std::size_t insertedLength) {
    if (everything_) return;
    if (stretch_) {
        const std::size_t start = shiftedStart(stretch_->location, range, insertedLength);
        const std::size_t end = shiftedEnd(stretch_->end(), range, insertedLength);
        stretch_ = TextRange{start, std::max(start, end) - start};
    }
    cover({range.location, insertedLength});
}

void Unsettled::restyled(TextRange range) {
    if (!everything_) cover(range);
}

void Unsettled::cover(TextRange range) {
    if (!stretch_) {
        stretch_ = range;
        return;
    }
    const std::size_t start = std::min(stretch_->location, range.location);
    stretch_ = TextRange{start, std::max(stretch_->end(), range.end()) - start};
}

}  // namespace vevu
