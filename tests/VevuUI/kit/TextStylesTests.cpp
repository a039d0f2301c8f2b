/*
 * Checks how text styles turn an application font into sizes, weights and families. The expected
 * numbers rest on the 13-pixel application font, and other bases are made from it by changing the
 * pixel size alone. Styles, monospaced fonts and scaled lengths must then grow by the same factor
 * as the base. Sizes are compared as doubles, so rounding to whole pixels would fail.
 */
#include "kit/TextStyles.hpp"

#include <QApplication>
#include <QFontInfo>

#include <gtest/gtest.h>

#include "kit/FontSize.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class TextStyles : public fixtures::WidgetTest {};

QFont baseOf(double pixels) {
    QFont font = QApplication::font();
    setFontPixelSize(font, pixels);
    return font;
}

}  // namespace

TEST_F(TextStyles, SizesAndWeightsFollowTheApplicationFont) {
    struct Case {
        TextStyle style;
        double size;  // at the pinned 13-pixel application font
        QFont::Weight weight;
    };
    const Case cases[] = {
        {TextStyle::title3, 15, QFont::Normal},      {TextStyle::headline, 13, QFont::Bold},
        {TextStyle::body, 13, QFont::Normal},        {TextStyle::callout, 12, QFont::Normal},
        {TextStyle::subheadline, 11, QFont::Normal}, {TextStyle::footnote, 10, QFont::Normal},
        {TextStyle::caption, 10, QFont::Normal},     {TextStyle::caption2, 10, QFont::Medium},
    };
    for (const Case& c : cases) {
        const QFont pinned = textStyleFont(c.style, QApplication::font());
        EXPECT_NEAR(fontPixelSize(pinned), c.size, 1e-9) << int(c.style);
        EXPECT_EQ(pinned.weight(), c.weight) << int(c.style);
        EXPECT_EQ(pinned.family(), QApplication::font().family()) << int(c.style);
        // Twice the application font, twice every style.
        EXPECT_NEAR(textStyleSize(c.style, baseOf(26)), 2 * c.size, 1e-9) << int(c.style);
        // 19.5 is 1.5 times 13, so title3 must go from 15 to 22.5 pixels, a size that rounding
        // would lose.
        EXPECT_NEAR(fontPixelSize(monospacedFont(c.style, baseOf(19.5))), 1.5 * c.size, 1e-9) << int(c.style);
    }
}

TEST_F(TextStyles, LengthsScaledToAStyleGrowWithIt) {
    EXPECT_DOUBLE_EQ(scaledToTextStyle(16, TextStyle::footnote, QApplication::font()), 16);
    EXPECT_DOUBLE_EQ(scaledToTextStyle(16, TextStyle::footnote, baseOf(26)), 32);
    // 6.5 is half of 13, so 22 becomes 11; the style's own size plays no part in the result.
    EXPECT_DOUBLE_EQ(scaledToTextStyle(22, TextStyle::title3, baseOf(6.5)), 11);
}

TEST_F(TextStyles, FractionalPixelSizesAreKept) {
    // QFont::setPixelSize takes an int, so the helpers have to carry the fraction some other way.
    for (const double pixels : {20.25, 13.8, 12.696, 9.0, 0.5}) {
        QFont font;
        setFontPixelSize(font, pixels);
        EXPECT_NEAR(fontPixelSize(font), pixels, 1e-9) << pixels;
    }
    QFont byPixels;
    byPixels.setPixelSize(17);
    EXPECT_EQ(fontPixelSize(byPixels), 17);
}

TEST_F(TextStyles, MonospacedIsTheSystemFixedFont) {
    const QFont mono = monospacedFont(TextStyle::footnote, QApplication::font());
    // QFontInfo describes the font that was really matched, while QFont holds just the request.
    EXPECT_TRUE(QFontInfo(mono).fixedPitch());
    EXPECT_NEAR(fontPixelSize(mono), 10, 1e-9);
}
