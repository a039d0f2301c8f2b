// The two cards as painted, light and dark, read from their pixels: the
// quick card's lines in forest, secondary and accent text on the canvas
// colour with the last line at the bottom; the voice card's microphone and
// caption in white on the accent fill; the rounded corners left clear; the
// one family and size of each widget and what the widgets say of
// themselves.
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Colors.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"
#include "widgets/VevuWidgetView.hpp"
#include "widgets/VevuWidgets.hpp"

namespace vevu {
namespace vevu_widget_view_tests {

using namespace widgets;

class VevuWidgetViewTest : public fixtures::WidgetTest {};

// Whether any pixel inside the logical rectangle has the colour.
bool holdsColor(const QImage& image, const QRectF& area, const QColor& color, int tolerance = 6) {
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (fixtures::sameColor(image.pixelColor(x, y), color, tolerance)) return true;
        }
    }
    return false;
}

const std::vector<Appearance> appearances = {Appearance::light, Appearance::dark};

TEST_F(VevuWidgetViewTest, TheQuickCardsLinesAndColours) {
    for (const Appearance appearance : appearances) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        useAppearance(appearance);
        QuickVevuWidgetView view;
        const QImage image = fixtures::renderWidget(view, 1);
        const QuickVevuWidgetView::Lines at = view.lines();
        const QColor canvas = roleColor(ColorRole::canvas, appearance);

        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {view.width() - 30.0, view.height() / 2.0}), canvas))
            << "the container's colour";
        EXPECT_EQ(fixtures::pixelAt(image, {1, 1}).alpha(), 0) << "the rounded corner stays clear";
        EXPECT_TRUE(holdsColor(image, at.title, roleColor(ColorRole::forest, appearance)));
        EXPECT_FALSE(holdsColor(image, at.title, roleColor(ColorRole::accentText, appearance)));
        EXPECT_TRUE(
            holdsColor(image, at.hint, fixtures::composite(roleColor(ColorRole::secondary, appearance), canvas)));
        EXPECT_TRUE(holdsColor(image, at.open, roleColor(ColorRole::accentText, appearance)));
        EXPECT_FALSE(holdsColor(image, at.open, roleColor(ColorRole::forest, appearance)));

        // Leading-aligned in the default padding; the last line at the bottom.
        EXPECT_DOUBLE_EQ(at.title.left(), WidgetMetrics::defaultPadding);
        EXPECT_DOUBLE_EQ(at.title.top(), WidgetMetrics::defaultPadding);
        EXPECT_DOUBLE_EQ(at.open.bottom(), view.height() - WidgetMetrics::defaultPadding);
        EXPECT_GE(at.hint.top(), at.title.bottom() + 8);
        EXPECT_GE(at.open.top(), at.hint.bottom() + 8);
    }
}

TEST_F(VevuWidgetViewTest, TheVoiceCardsSymbolAndCaptionInWhiteOnTheAccentFill) {
    for (const Appearance appearance : appearances) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        useAppearance(appearance);
        VoiceVevuWidgetView view;
        const QImage image = fixtures::renderWidget(view, 2);
        const VoiceVevuWidgetView::Stack at = view.stack();
        const QColor white = roleColor(ColorRole::white, appearance);

        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {14, view.height() / 2.0}),
                                        roleColor(ColorRole::accentFill, appearance)));
        EXPECT_EQ(fixtures::pixelAt(image, {0.5, 0.5}).alpha(), 0);
        EXPECT_TRUE(holdsColor(image, QRectF(at.symbol.topLeft() * 2, at.symbol.size() * 2), white));
        EXPECT_TRUE(holdsColor(image, QRectF(at.caption.topLeft() * 2, at.caption.size() * 2), white));
        // Centred, one stack: the symbol above the caption, 8 points apart.
        EXPECT_NEAR(at.symbol.center().x(), view.width() / 2.0, 0.5);
        EXPECT_NEAR(at.caption.center().x(), view.width() / 2.0, 0.5);
        EXPECT_NEAR(at.symbol.top() - 0, view.height() - at.caption.bottom(), 1.0);
        EXPECT_DOUBLE_EQ(at.caption.top(), at.symbol.bottom() + 8);
    }
}

TEST_F(VevuWidgetViewTest, TheCardsAreTheSameWhateverEntryOrStateTheyWereAskedWith) {
    // Nothing but the appearance reaches a card: two made at different
    // times paint the same pixels.
    QuickVevuWidgetView first;
    QuickVevuWidgetView second;
    EXPECT_EQ(fixtures::renderWidget(first, 1), fixtures::renderWidget(second, 1));
}

TEST_F(VevuWidgetViewTest, EachWidgetComesInItsOneFamilyAndSays) {
    const std::vector<VevuWidgetDescription> widgets = VevuWidgetsBundle::widgets();
    ASSERT_EQ(widgets.size(), 2U);
    EXPECT_EQ(widgets[0].kind, "QuickVevuWidget") << "the quick widget first";
    EXPECT_EQ(widgets[0].displayName, QStringLiteral("Quick Vevu"));
    EXPECT_EQ(widgets[0].description, QStringLiteral("Vevu a thought from the desktop."));
    EXPECT_EQ(widgets[0].supportedFamilies, std::vector<WidgetFamily>{WidgetFamily::systemMedium});
    EXPECT_EQ(widgets[0].link, "vevu://capture");
    EXPECT_EQ(widgets[1].kind, "VoiceVevuWidget");
    EXPECT_EQ(widgets[1].displayName, QStringLiteral("Voice Vevu"));
    EXPECT_EQ(widgets[1].description, QStringLiteral("Vevu a voice thought."));
    EXPECT_EQ(widgets[1].supportedFamilies, std::vector<WidgetFamily>{WidgetFamily::systemSmall});
    EXPECT_EQ(widgets[1].link, "vevu://voice");

    EXPECT_EQ(familySize(WidgetFamily::systemSmall), QSize(160, 160));
    EXPECT_EQ(familySize(WidgetFamily::systemMedium), QSize(344, 160));
    EXPECT_EQ(QuickVevuWidgetView().size(), QSize(344, 160));
    EXPECT_EQ(VoiceVevuWidgetView().size(), QSize(160, 160));
    for (const char* kind : {"", "quick", "quickvevuwidget", "QuickVevuWidget "}) {
        EXPECT_FALSE(VevuWidgetsBundle::widget(kind)) << kind;
    }
}

}  // namespace vevu_widget_view_tests
}  // namespace vevu
