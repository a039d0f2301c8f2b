/*
 * Turns a text style into a size, a weight and a ready font. textStyleSpec is the table the rest
 * reads; textStyleSize scales its nominal size by the base font, and both font builders and
 * scaledToTextStyle go through that one rule.
 */
#include "kit/TextStyles.hpp"

#include <QFontDatabase>

#include "kit/FontSize.hpp"

namespace vevu {

TextStyleSpec textStyleSpec(TextStyle style) {
    switch (style) {
        case TextStyle::title3: return {15, QFont::Normal};
        case TextStyle::headline: return {13, QFont::Bold};
        case TextStyle::body: return {13, QFont::Normal};
        case TextStyle::callout: return {12, QFont::Normal};
        case TextStyle::subheadline: return {11, QFont::Normal};
        case TextStyle::footnote: return {10, QFont::Normal};
        case TextStyle::caption: return {10, QFont::Normal};
        case TextStyle::caption2: return {10, QFont::Medium};
    }
    return {13, QFont::Normal};  // not reached: every style is listed above
}

double textStyleSize(TextStyle style, const QFont& base) {
    // Footnote is 10 nominally, so a base font of 26 pixels gives 10 * 26 / 13 = 20.
    return textStyleSpec(style).nominalSize * fontPixelSize(base) / defaultApplicationFontSize;
}

QFont textStyleFont(TextStyle style, const QFont& base) {
    QFont font = base;
    setFontPixelSize(font, textStyleSize(style, base));
    font.setWeight(textStyleSpec(style).weight);
    return font;
}

QFont monospacedFont(TextStyle style, const QFont& base) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size still follows `base`; only the typeface comes from the system's fixed-pitch font.
    setFontPixelSize(font, textStyleSize(style, base));
    font.setWeight(textStyleSpec(style).weight);
    return font;
}

double scaledToTextStyle(double value, TextStyle style, const QFont& base) {
    // With a base font of 19.5 pixels footnote is 15, so a value of 16 becomes 16 * 15 / 10 = 24.
    return value * textStyleSize(style, base) / textStyleSpec(style).nominalSize;
}

}  // namespace vevu
