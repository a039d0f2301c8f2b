#pragma once

#include <algorithm>
#include <cstddef>

namespace vevu {

// A span of the editor text in UTF-16 code units, the unit of Qt's positions
// and of every cursor and selection the editor keeps.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    [[nodiscard]] constexpr std::size_t end() const { return location + length; }
    [[nodiscard]] constexpr bool empty() const { return length == 0; }
    [[nodiscard]] constexpr bool contains(std::size_t position) const {
        return position >= location && position - location < length;
    }

    // The part of this range that lies within [0, textLength]: positions
    // past the end move to the end, so callers never see an error.
    [[nodiscard]] constexpr TextRange clamped(std::size_t textLength) const {
        const std::size_t start = std::min(location, textLength);
        const std::size_t room = textLength - start;
        return {start, std::min(length, room)};
    }

    friend constexpr bool operator==(const TextRange&, const TextRange&) = default;
};

}  // namespace vevu
