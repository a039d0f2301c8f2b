// Which appearance a widget is drawn in. Qt has no appearance of its own, so
// the palette carries it: dark when the Window colour's lightness is below
// half. A subtree given a dark palette therefore draws dark values inside a
// light window, and a new application palette reaches every widget that has
// none of its own (Qt sends each a PaletteChange and repaints it).
#pragma once

#include <QPalette>

#include "kit/Appearance.hpp"

class QWidget;

namespace vevu {

[[nodiscard]] Appearance appearanceOf(const QPalette& palette);
[[nodiscard]] Appearance appearanceOf(const QWidget& widget);

// The palette of an appearance, built from the colour table: what the app
// installs when the desktop asks for light or dark, and what tests set to
// force either appearance.
[[nodiscard]] QPalette appearancePalette(Appearance appearance);

}  // namespace vevu
