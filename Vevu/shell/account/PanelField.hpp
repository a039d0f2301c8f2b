// The field look of the panel's account screens: body text inset 12 points
// left and right and 8 top and bottom, on the surface colour in a rounded
// shape of radius 10, inside a hairline in the primary foreground at 10 %
// opacity. Applies to a text field or a secure one (a QLineEdit in password
// echo mode) alike.
//
//   auto* email = new QLineEdit;
//   panelField(*email);
#pragma once

class QLineEdit;

namespace vevu {

// Gives the field the look; the field keeps it for its life.
void panelField(QLineEdit& field);

inline constexpr int panelFieldHorizontalPadding = 12;
inline constexpr int panelFieldVerticalPadding = 8;
inline constexpr double panelFieldRadius = 10;
inline constexpr double panelFieldBorderOpacity = 0.1;

}  // namespace vevu
