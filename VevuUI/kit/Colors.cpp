/*
 * Turns hex numbers, hex text, swatches and roles into QColor. The widget overloads find the
 * widget's appearance and hand over to those that pick the light or dark value.
 */
#include "kit/Colors.hpp"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "kit/ColorTable.hpp"
#include "kit/VevuHex.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu {

QColor colorFromHex(std::uint32_t hex) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | hex)); }

std::optional<QColor> colorFromHexString(std::string_view text) {
    const auto hex = VevuHex::parse(text);
    if (!hex) return std::nullopt;
    return colorFromHex(*hex);
}

QColor withOpacity(QColor color, double opacity) {
    // std::clamp would let NaN through, so it becomes 0 first.
    const double clamped = std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
    // Scales the colour's own alpha: one at 50 % drawn at 0.5 ends at 25 %.
    color.setAlphaF(static_cast<float>(color.alphaF() * clamped));
    return color;
}

QColor swatchColor(const VevuSwatch& swatch, Appearance appearance) {
    return colorFromHex(appearance == Appearance::dark ? swatch.dark : swatch.light);
}

QColor swatchColor(const VevuSwatch& swatch, const QWidget& widget) {
    return swatchColor(swatch, appearanceOf(widget));
}

QColor roleColor(ColorRole role, Appearance appearance) {
    const ArgbPair pair = colorPair(role);
    // fromRgba keeps the alpha byte; fromRgb would ignore it and make the label colours opaque.
    return QColor::fromRgba(static_cast<QRgb>(appearance == Appearance::dark ? pair.dark : pair.light));
}

QColor roleColor(ColorRole role, const QWidget& widget) { return roleColor(role, appearanceOf(widget)); }

}  // namespace vevu
