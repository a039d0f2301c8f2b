/*
 * Maps each colour role to its light and dark ARGB values in one switch: palette swatches are made
 * opaque, the other roles carry their own alpha. A separate list backs allColorRoles, and a
 * compile-time check holds it to the enum's order. A new role therefore needs a place in the enum,
 * in the list and in the switch.
 */
#include "kit/ColorTable.hpp"

#include <array>

#include "kit/VevuPalette.hpp"

namespace vevu {

namespace {

constexpr std::uint32_t opaque = 0xFF000000;

// Sets the alpha byte, so 0x2A9D8F becomes 0xFF2A9D8F. With an alpha of zero the colour would be
// fully transparent once resolved.
[[nodiscard]] constexpr ArgbPair opaquePair(const VevuSwatch& swatch) {
    return {opaque | swatch.light, opaque | swatch.dark};
}

// Black text on light backgrounds and white text on dark ones, at falling
// opacity for each step of emphasis.
constexpr ArgbPair labelPair{0xD9000000, 0xD9FFFFFF};            // 85 %
// The top byte is the alpha out of 255: 0x80 is 128, about 50 %, and 0x8C is 140, about 55 %.
constexpr ArgbPair secondaryLabelPair{0x80000000, 0x8CFFFFFF};   // 50 % / 55 %
constexpr ArgbPair tertiaryLabelPair{0x42000000, 0x40FFFFFF};    // 26 % / 25 %
constexpr ArgbPair quaternaryLabelPair{0x1A000000, 0x1AFFFFFF};  // 10 %

constexpr std::array roles{
    ColorRole::accent,
    ColorRole::accentText,
    ColorRole::accentFill,
    ColorRole::forest,
    ColorRole::forestFill,
    ColorRole::forestButton,
    ColorRole::amber,
    ColorRole::canvas,
    ColorRole::surface,
    ColorRole::primary,
    ColorRole::secondary,
    ColorRole::tertiary,
    ColorRole::quaternary,
    ColorRole::label,
    ColorRole::secondaryLabel,
    ColorRole::tertiaryLabel,
    ColorRole::quaternaryLabel,
    ColorRole::separator,
    ColorRole::link,
    ColorRole::quaternaryFill,
    ColorRole::windowBackground,
    ColorRole::controlBackground,
    ColorRole::selectedContentBackground,
    ColorRole::selectedContentText,
    ColorRole::red,
    ColorRole::indigo,
    ColorRole::white,
};

// The list holds each role once, in declaration order, ending with the last.
static_assert([] {
    // Each role's enum value must equal its index, so a gap, a repeat or a swapped pair stops the
    // build.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (static_cast<std::size_t>(roles[i]) != i) return false;
    }
    // Ending in white shows the list is complete only while white is the last enumerator; a role
    // declared after it means changing this line too.
    return roles.back() == ColorRole::white;
}());

}  // namespace

ArgbPair colorPair(ColorRole role) {
    // There is no default case, so a compiler that warns about unhandled enumerators can name a
    // role left out here.
    switch (role) {
        case ColorRole::accent: return opaquePair(VevuPalette::accent);
        case ColorRole::accentText: return opaquePair(VevuPalette::accentText);
        case ColorRole::accentFill: return opaquePair(VevuPalette::accentFill);
        case ColorRole::forest: return opaquePair(VevuPalette::forest);
        case ColorRole::forestFill: return opaquePair(VevuPalette::forestFill);
        case ColorRole::forestButton: return opaquePair(VevuPalette::forestButton);
        case ColorRole::amber: return opaquePair(VevuPalette::amber);
        case ColorRole::canvas: return opaquePair(VevuPalette::canvas);
        case ColorRole::surface: return opaquePair(VevuPalette::surface);
        // The foreground styles are the label colours of the same rank.
        case ColorRole::primary:
        case ColorRole::label: return labelPair;
        case ColorRole::secondary:
        case ColorRole::secondaryLabel: return secondaryLabelPair;
        case ColorRole::tertiary:
        case ColorRole::tertiaryLabel: return tertiaryLabelPair;
        case ColorRole::quaternary:
        case ColorRole::quaternaryLabel: return quaternaryLabelPair;
        case ColorRole::separator: return {0x1A000000, 0x1AFFFFFF};
        case ColorRole::link: return {0xFF0068DA, 0xFF419CFF};
        // The alphas differ by appearance: 0x14 is 20 of 255, about 8 %, and 0x2E is 46, about 18
        // %.
        case ColorRole::quaternaryFill: return {0x14747480, 0x2E767680};
        case ColorRole::windowBackground: return {0xFFECECEC, 0xFF323232};
        case ColorRole::controlBackground: return {0xFFFFFFFF, 0xFF1E1E1E};
        case ColorRole::selectedContentBackground: return {0xFF0064E1, 0xFF0059D1};
        case ColorRole::selectedContentText: return {0xFFFFFFFF, 0xFFFFFFFF};
        case ColorRole::red: return {0xFFFF3B30, 0xFFFF453A};
        case ColorRole::indigo: return {0xFF5856D6, 0xFF5E5CE6};
        // Text and symbols on a filled accent control, in both appearances.
        case ColorRole::white: return {0xFFFFFFFF, 0xFFFFFFFF};
    }
    return labelPair;  // not reached: every role is listed above
}

// The span views a constant with static storage, so it stays valid for the whole run and callers
// need not copy it.
std::span<const ColorRole> allColorRoles() { return roles; }

}  // namespace vevu
