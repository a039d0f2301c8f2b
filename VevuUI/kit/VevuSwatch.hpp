// A named colour of the product: one value for light appearances and one for
// dark ones, each written 0xRRGGBB.
#pragma once

#include <cstdint>

namespace vevu {

struct VevuSwatch {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;

    friend constexpr bool operator==(const VevuSwatch&, const VevuSwatch&) = default;
};

}  // namespace vevu
