/*
 * Mixes two colours in OkLab, where equal steps look more even than in sRGB. Each colour is made
 * linear, turned into lightness and two colour axes, blended there and taken back through the
 * inverse steps. Alpha skips the conversion and is blended directly.
 */
#include "kit/OkLabMix.hpp"

#include <algorithm>
#include <cmath>

namespace vevu {

namespace {

struct Lab {
    double l = 0;
    double a = 0;
    double b = 0;
};

// The sRGB transfer function and its inverse, on 0…1.
[[nodiscard]] double toLinear(double channel) {
    // Both branches meet at the threshold: 0.04045 / 12.92 is about 0.0031308, the limit toGamma
    // uses for the way back.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

[[nodiscard]] double toGamma(double linear) {
    // A blend in OkLab can fall slightly outside sRGB, and QColor::fromRgbF needs channels within
    // 0 to 1.
    const double clipped = std::clamp(linear, 0.0, 1.0);
    return clipped <= 0.0031308 ? clipped * 12.92 : 1.055 * std::pow(clipped, 1 / 2.4) - 0.055;
}

// Björn Ottosson's matrices, from linear sRGB through the LMS cone space.
[[nodiscard]] Lab toOkLab(const QColor& color) {
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    // For a grey, l, m and s are equal and the last two rows sum to about zero, so a and b nearly
    // vanish.
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

[[nodiscard]] QColor fromOkLab(const Lab& lab, double alpha) {
    // Cubing undoes the cube root taken in toOkLab, and it keeps the sign of a negative value.
    const double l = std::pow(lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    return QColor::fromRgbF(static_cast<float>(toGamma(r)), static_cast<float>(toGamma(g)),
                            static_cast<float>(toGamma(b)), static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

}  // namespace

QColor mixedInOkLab(const QColor& from, const QColor& to, double fraction) {
    // NaN is caught first because std::clamp would pass it through; it counts as 0 and gives the
    // start colour.
    const double t = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    const Lab a = toOkLab(from.toRgb());
    const Lab b = toOkLab(to.toRgb());
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    // Black to white at 0.5 gives a lightness of 0.5, which cubes to 0.125 linear and about 0.389
    // in sRGB, or 99 of 255.
    return fromOkLab({lerp(a.l, b.l), lerp(a.a, b.a), lerp(a.b, b.b)}, lerp(from.alphaF(), to.alphaF()));
}

}  // namespace vevu
