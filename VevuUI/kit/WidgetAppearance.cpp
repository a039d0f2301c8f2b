/*
 * Reads an appearance out of a palette and builds a palette for an appearance. The two directions
 * meet in the Window colour: the built palette reads back as the appearance it was made for only
 * while that role's table colour lies on the matching side of half lightness.
 */
#include "kit/WidgetAppearance.hpp"

#include <QWidget>

#include "kit/Colors.hpp"

namespace vevu {

Appearance appearanceOf(const QPalette& palette) {
    // HSL lightness is the mean of the largest and smallest channels: 0x10141A gives (26 + 16) / 2
    // / 255, about 0.08, so dark. Exactly half counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Appearance::dark : Appearance::light;
}

Appearance appearanceOf(const QWidget& widget) { return appearanceOf(widget.palette()); }

QPalette appearancePalette(Appearance appearance) {
    const auto color = [appearance](ColorRole role) { return roleColor(role, appearance); };
    const QColor window = color(ColorRole::windowBackground);
    // Qt derives the bevel shades (light, mid, dark, shadow) from the button
    // and window colours; the texts and fills are set from the table.
    QPalette palette(window, window);
    const QColor label = color(ColorRole::label);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        // Without a colour group, setColor writes the active, inactive and disabled groups alike.
        palette.setColor(role, label);
    }
    palette.setColor(QPalette::Base, color(ColorRole::controlBackground));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, color(ColorRole::controlBackground));
    palette.setColor(QPalette::Highlight, color(ColorRole::selectedContentBackground));
    palette.setColor(QPalette::HighlightedText, color(ColorRole::selectedContentText));
    palette.setColor(QPalette::PlaceholderText, color(ColorRole::tertiaryLabel));
    palette.setColor(QPalette::Link, color(ColorRole::link));
    palette.setColor(QPalette::LinkVisited, color(ColorRole::link));
    palette.setColor(QPalette::BrightText, color(ColorRole::red));
    const QColor disabledText = color(ColorRole::tertiaryLabel);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // This has to follow the loop above, which would otherwise overwrite the disabled group
        // with the label colour. Tooltip text is left out and keeps the label colour when
        // disabled.
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    return palette;
}

}  // namespace vevu
