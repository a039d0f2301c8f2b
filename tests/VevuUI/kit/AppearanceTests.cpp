// Colours read back from painted pixels: a widget draws the value of the
// appearance it is drawn in, which is that of its own palette.
#include <QFontMetricsF>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "kit/ColorFill.hpp"
#include "kit/Colors.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuPalette.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using fixtures::pixelAt;
using fixtures::renderWidget;

namespace {

class PaintedAppearance : public fixtures::WidgetTest {};

const QColor lightForest = colorFromHex(VevuPalette::forest.light);
const QColor darkForest = colorFromHex(VevuPalette::forest.dark);

// A window with a forest fill on the left and, on the right, a panel of its
// own palette holding another forest fill.
struct SplitWindow {
    QWidget window;
    // Has to stay declared after `window`: members are initialised in declaration order, and the
    // panel takes the window as its parent. The window deletes the panel and both fills.
    QWidget* panel;

    SplitWindow() : panel(new QWidget(&window)) {
        window.resize(100, 50);
        (new ColorFill(ColorRole::forest, &window))->setGeometry(0, 0, 50, 50);
        panel->setGeometry(50, 0, 50, 50);
        (new ColorFill(ColorRole::forest, panel))->setGeometry(0, 0, 50, 50);
    }
};

// The middle of the first character of a label of full blocks.
QPointF insideFirstBlock(const TextLabel& label) {
    // U+2588 fills its whole character cell, so the middle of its advance is solid ink, away from
    // the blended edges. With an advance of 18 in a label 24 high, the point is (9, 12).
    const QFontMetricsF metrics(label.textFont());
    return {metrics.horizontalAdvance(QChar(0x2588)) / 2, label.height() / 2.0};
}

}  // namespace

TEST_F(PaintedAppearance, SwatchColourFollowsTheWidgetsOwnPalette) {
    struct Case {
        const char* name;
        Appearance application;
        // Without a value the panel gets no palette of its own and inherits the window's, so
        // inside and outside are expected to match.
        std::optional<Appearance> panel;
        QColor outside, inside;
    };
    const Case cases[] = {
        {"light window", Appearance::light, std::nullopt, lightForest, lightForest},
        {"dark window", Appearance::dark, std::nullopt, darkForest, darkForest},
        {"dark panel in a light window", Appearance::light, Appearance::dark, lightForest, darkForest},
        {"light panel in a dark window", Appearance::dark, Appearance::light, darkForest, lightForest},
    };
    for (const Case& c : cases) {
        // Set before the window is built, so that the window and its fills start out with this
        // palette.
        useAppearance(c.application);
        SplitWindow split;
        if (c.panel) split.panel->setPalette(appearancePalette(*c.panel));
        for (const int ratio : {1, 2}) {
            const QImage image = renderWidget(split.window, ratio);
            // Points are in the window's coordinates and serve both ratios. This list ends half a
            // point before the seam at x = 50 and the next one starts on it, so a fill that
            // spilled over the seam in either direction would show.
            for (const QPointF point : {QPointF(25, 25), QPointF(1, 1), QPointF(49.5, 49.5)}) {
                EXPECT_EQ(pixelAt(image, point), c.outside) << c.name << " @" << ratio;
            }
            for (const QPointF point : {QPointF(75, 25), QPointF(50, 0), QPointF(99.5, 49.5)}) {
                EXPECT_EQ(pixelAt(image, point), c.inside) << c.name << " @" << ratio;
            }
        }
    }
}

TEST_F(PaintedAppearance, TextColourFollowsTheWidgetsOwnPalette) {
    QWidget window;
    auto* panel = new QWidget(&window);
    panel->setPalette(appearancePalette(Appearance::dark));
    // Both labels ask for the same role; only their parents differ. This one inherits the window's
    // palette and the other the dark palette set on the panel.
    auto* lightLabel = new TextLabel(QString(2, QChar(0x2588)), TextStyle::title3, ColorRole::forest, &window);
    auto* darkLabel = new TextLabel(QString(2, QChar(0x2588)), TextStyle::title3, ColorRole::forest, panel);
    lightLabel->resize(lightLabel->sizeHint());
    darkLabel->resize(darkLabel->sizeHint());
    panel->setGeometry(0, 40, 100, 40);
    window.resize(100, 80);
    for (const int ratio : {1, 2}) {
        // Each label is rendered alone, so the points are in its own coordinates and its parent
        // can affect the result only through the inherited palette.
        EXPECT_EQ(pixelAt(renderWidget(*lightLabel, ratio), insideFirstBlock(*lightLabel)), lightForest) << ratio;
        EXPECT_EQ(pixelAt(renderWidget(*darkLabel, ratio), insideFirstBlock(*darkLabel)), darkForest) << ratio;
    }
}

TEST_F(PaintedAppearance, ShownWidgetsRepaintWhenTheApplicationPaletteChanges) {
    QWidget window;
    window.resize(120, 60);
    (new ColorFill(ColorRole::forest, &window))->setGeometry(0, 0, 60, 60);
    auto* label = new TextLabel(QString(2, QChar(0x2588)), TextStyle::title3, ColorRole::forest, &window);
    label->setGeometry(QRect(QPoint(60, 0), label->sizeHint()));
    const QPointF inFill(30, 30);
    // The point is in the label's coordinates, and the label starts at x = 60 in the window: (9,
    // 12) in the label becomes (69, 12) in the grab.
    const QPointF inText = insideFirstBlock(*label) + QPointF(60, 0);
    ASSERT_TRUE(fixtures::showAndWait(window));
    // Painting happens in the event loop, so the window is grabbed again and again until the
    // colour appears or the wait runs out. The test stops here on failure, as the later changes
    // mean something only from a known light state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixelAt(fixtures::grabShown(window), inFill) == lightForest; }));
    EXPECT_EQ(pixelAt(fixtures::grabShown(window), inText), lightForest);

    // Only the application's appearance changes; nothing here asks the widgets to update, so they
    // must repaint by themselves.
    useAppearance(Appearance::dark);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage shown = fixtures::grabShown(window);
        // Fill and text are read from the same grab, so both have to be dark at the same moment.
        return pixelAt(shown, inFill) == darkForest && pixelAt(shown, inText) == darkForest;
    }));

    // Going back shows that neither widget holds on to the colour it last painted.
    useAppearance(Appearance::light);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage shown = fixtures::grabShown(window);
        return pixelAt(shown, inFill) == lightForest && pixelAt(shown, inText) == lightForest;
    }));
}
