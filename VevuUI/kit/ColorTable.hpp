// The one table of colour values: for each role, its light and its dark value
// as 0xAARRGGBB. Roles of the product's palette are opaque; label and fill
// colours are translucent so that they sit on any background.
#pragma once

#include <cstdint>
#include <span>

#include "kit/ColorRole.hpp"

namespace vevu {

struct ArgbPair {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;

    friend constexpr bool operator==(const ArgbPair&, const ArgbPair&) = default;
};

[[nodiscard]] ArgbPair colorPair(ColorRole role);

// Every role, in declaration order (for the gallery and for tests).
[[nodiscard]] std::span<const ColorRole> allColorRoles();

}  // namespace vevu
