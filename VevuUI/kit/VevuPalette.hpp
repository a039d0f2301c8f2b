// The product's nine colours. Within the kit, canvas is the window
// background, surface the card fill, accentFill the control tint and forest
// the colour of the "Encrypted" badge and of the brain glyph.
#pragma once

#include "kit/VevuSwatch.hpp"

namespace vevu::VevuPalette {

inline constexpr VevuSwatch accent{0xE66B43, 0xF07A52};
inline constexpr VevuSwatch accentText{0xB35334, 0xF07A52};
inline constexpr VevuSwatch accentFill{0xB35334, 0xB45C3E};
inline constexpr VevuSwatch forest{0x173E32, 0x8FCBB3};
inline constexpr VevuSwatch forestFill{0xD7E7DF, 0x1D4F40};
inline constexpr VevuSwatch forestButton{0x173E32, 0x2B6553};
inline constexpr VevuSwatch amber{0x9E6400, 0xFABC4D};
inline constexpr VevuSwatch canvas{0xFFF8EA, 0x10141A};
inline constexpr VevuSwatch surface{0xFFFDF7, 0x1C2026};

}  // namespace vevu::VevuPalette
