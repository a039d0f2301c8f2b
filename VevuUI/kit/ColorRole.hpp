// Every colour a widget may draw with, by role. Widgets never write a colour
// literal: they name a role and resolve it in the appearance they are drawn in
// (kit/Colors.hpp).
#pragma once

namespace vevu {

enum class ColorRole {
    // The product's palette.
    accent,
    accentText,
    accentFill,
    forest,
    forestFill,
    forestButton,
    amber,
    canvas,
    surface,
    // Foreground styles by emphasis.
    primary,
    secondary,
    tertiary,
    quaternary,
    // Label colours.
    label,
    secondaryLabel,
    tertiaryLabel,
    quaternaryLabel,
    // Lines, links, fills and backgrounds.
    separator,
    link,
    quaternaryFill,
    windowBackground,
    controlBackground,
    selectedContentBackground,
    selectedContentText,
    // Plain system colours.
    red,
    indigo,
    white,
};

}  // namespace vevu
