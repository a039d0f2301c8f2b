// Font sizes in device-independent pixels. The product's layouts measure in
// points, and a point here is one Qt device-independent pixel, for fonts too:
// a 15-point font is a 15-pixel font. Qt keeps fractional sizes (20.25, 13.8)
// only in typographic points, so every size goes through these two functions.
#pragma once

class QFont;

namespace vevu {

// Sets the font to `pixels` device-independent pixels, fractions kept.
void setFontPixelSize(QFont& font, double pixels);

// The font's size in device-independent pixels, whichever way it was set.
[[nodiscard]] double fontPixelSize(const QFont& font);

}  // namespace vevu
