// The typography table: each text style a size relative to the application
// font, and a weight. A style's nominal size is its size at the default
// application font of 13 pixels; with another application font every style
// scales in proportion.
#pragma once

#include <QFont>

namespace vevu {

enum class TextStyle { title3, headline, body, callout, subheadline, footnote, caption, caption2 };

struct TextStyleSpec {
    double nominalSize = 0;  // pixels at the default application font
    QFont::Weight weight = QFont::Normal;
};

// The application font size at which every style has its nominal size.
inline constexpr double defaultApplicationFontSize = 13;

[[nodiscard]] TextStyleSpec textStyleSpec(TextStyle style);

// The style's size in pixels over a base font (the widget's own font, which
// is the application font unless a parent set another).
[[nodiscard]] double textStyleSize(TextStyle style, const QFont& base);

// The base font at the style's size and weight.
[[nodiscard]] QFont textStyleFont(TextStyle style, const QFont& base);

// The system's fixed-pitch font at the style's size and weight.
[[nodiscard]] QFont monospacedFont(TextStyle style, const QFont& base);

// A length that follows a text style: `value` times the style's current size
// over its nominal size (a 16-point mark beside footnote text grows with it).
[[nodiscard]] double scaledToTextStyle(double value, TextStyle style, const QFont& base);

}  // namespace vevu
