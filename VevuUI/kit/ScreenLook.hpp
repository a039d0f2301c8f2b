// What a screen's root widget is given so that the screen looks like the
// product: the canvas behind the page and the tint of its controls, and the
// red of its destructive buttons. All follow the appearance the widget is drawn in, as the application palette
// or an ancestor's palette changes.
#pragma once

class QWidget;

namespace vevu {

// The widget fills its background with the canvas colour (its Window role,
// auto-filled). It owns the Window role from now on; set the widget's other
// roles freely, or a whole palette, whose appearance the canvas then takes.
void vevuCanvas(QWidget& widget);

// The widget and its descendants use the accent fill as their Highlight
// colour, the colour of selections and of checked and default controls (Qt
// 6.4 has no accent role).
void vevuTint(QWidget& widget);

// The widget (a button that deletes or revokes something) draws its text in
// the red of the appearance it is drawn in, light or dark, as it changes.
void vevuDestructive(QWidget& widget);

}  // namespace vevu
