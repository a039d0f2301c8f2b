// Six-digit hexadecimal colours, as brains store them ("#2A9D8F"), and the
// contrast between two colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vevu::VevuHex {

// "#RRGGBB" or "RRGGBB", surrounded by any spaces and tabs (never line
// breaks); digits in either case. As with the usual unsigned parsing, a sign
// may stand in place of the first digit: "+" keeps the five digits' value and
// "-" allows only zero. Anything else gives nothing.
[[nodiscard]] std::optional<std::uint32_t> parse(std::string_view text);

struct Components {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Each channel byte of 0xRRGGBB divided by 255.
[[nodiscard]] Components components(std::uint32_t color);

// The WCAG 2.0 contrast ratio of two 0xRRGGBB colours: 1 to 21, the same in
// either order.
[[nodiscard]] double contrast(std::uint32_t first, std::uint32_t second);

}  // namespace vevu::VevuHex
