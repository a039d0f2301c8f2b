// Colours as Qt draws them. A role or a swatch has no colour of its own until
// it is resolved in an appearance, which for a widget is the appearance of its
// own palette (kit/WidgetAppearance.hpp): read colours when painting, never
// keep them, and a widget follows every palette change.
#pragma once

#include <QColor>

#include <cstdint>
#include <optional>
#include <string_view>

#include "kit/Appearance.hpp"
#include "kit/ColorRole.hpp"
#include "kit/VevuSwatch.hpp"

class QWidget;

namespace vevu {

// The opaque sRGB colour of 0xRRGGBB; the top byte is not read.
[[nodiscard]] QColor colorFromHex(std::uint32_t hex);

// The colour of a hexadecimal text such as a brain's "#2A9D8F" (read with
// VevuHex::parse); nothing when the text is not one, so callers can fall back.
[[nodiscard]] std::optional<QColor> colorFromHexString(std::string_view text);

// A swatch's value in an appearance, or in the appearance of a widget.
[[nodiscard]] QColor swatchColor(const VevuSwatch& swatch, Appearance appearance);
[[nodiscard]] QColor swatchColor(const VevuSwatch& swatch, const QWidget& widget);

// The colour drawn at an opacity: its own alpha times `opacity` (0…1).
[[nodiscard]] QColor withOpacity(QColor color, double opacity);

// A role's value in an appearance, or in the appearance of a widget.
[[nodiscard]] QColor roleColor(ColorRole role, Appearance appearance);
[[nodiscard]] QColor roleColor(ColorRole role, const QWidget& widget);

}  // namespace vevu
