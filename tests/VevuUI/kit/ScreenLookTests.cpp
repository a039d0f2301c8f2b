/*
 * Checks that the canvas, the tint and the destructive styling take the colours of the appearance
 * a widget is really in, and take new ones when it changes. An appearance can come from the
 * application, an ancestor's palette, the widget's own palette or a new parent; the tests drive
 * these routes and then read a rendered pixel or a palette entry. A change of the application's
 * appearance on live widgets needs a turn of the event loop before the check, while a palette set
 * on a widget is expected in its children at once.
 */
#include "kit/ScreenLook.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "kit/Colors.hpp"
#include "kit/VevuPalette.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using fixtures::pixelAt;

namespace {

class ScreenLookTest : public fixtures::WidgetTest {
protected:
    // As the app does: a new application palette reaches the widgets through
    // the event loop.
    static void switchAppearance(Appearance appearance) {
        useAppearance(appearance);
        QCoreApplication::processEvents();
    }
};

const QColor lightCanvas = colorFromHex(VevuPalette::canvas.light);
const QColor darkCanvas = colorFromHex(VevuPalette::canvas.dark);
const QColor lightAccentFill = colorFromHex(VevuPalette::accentFill.light);
const QColor darkAccentFill = colorFromHex(VevuPalette::accentFill.dark);

// A window holding a page in its middle; the page gets the canvas.
struct PageInWindow {
    // Must stay declared before page: members are initialised in this order, and page is built as
    // a child of window, which owns it.
    QWidget window;
    QWidget* page;

    PageInWindow() : page(new QWidget(&window)) {
        window.resize(60, 60);
        window.setAutoFillBackground(true);
        page->setGeometry(10, 10, 40, 40);
    }

    // The page covers 10 to 50 in both directions, so (30, 30) is its centre and shows the page's
    // fill, not the window's.
    [[nodiscard]] QColor pagePixel() { return pixelAt(fixtures::renderWidget(window, 1), QPointF(30, 30)); }
};

}  // namespace

TEST_F(ScreenLookTest, CanvasFillsThePageInItsAppearance) {
    struct Case {
        const char* name;
        Appearance application;
        std::optional<Appearance> window;  // a palette set on the window
        std::optional<Appearance> page;    // a palette set on the page, before or after
        QColor canvas;
    };
    // The nearest palette decides: the page's own, then the window's, then the application's.
    const Case cases[] = {
        {"light", Appearance::light, std::nullopt, std::nullopt, lightCanvas},
        {"dark", Appearance::dark, std::nullopt, std::nullopt, darkCanvas},
        {"dark window in a light application", Appearance::light, Appearance::dark, std::nullopt, darkCanvas},
        {"light window in a dark application", Appearance::dark, Appearance::light, std::nullopt, lightCanvas},
        {"dark page", Appearance::light, std::nullopt, Appearance::dark, darkCanvas},
    };
    for (const Case& c : cases) {
        // Both orders matter: the canvas has to read a palette that is already there and also
        // follow one that is set afterwards.
        for (const bool canvasFirst : {true, false}) {
            // Set before the widgets are made, so they start out with this palette and no events
            // need processing, unlike in switchAppearance.
            useAppearance(c.application);
            PageInWindow shown;
            if (canvasFirst) vevuCanvas(*shown.page);
            if (c.window) shown.window.setPalette(appearancePalette(*c.window));
            if (c.page) shown.page->setPalette(appearancePalette(*c.page));
            if (!canvasFirst) vevuCanvas(*shown.page);
            EXPECT_EQ(shown.pagePixel(), c.canvas) << c.name << (canvasFirst ? ", canvas first" : ", canvas last");
            EXPECT_TRUE(shown.page->autoFillBackground());
        }
    }
}

TEST_F(ScreenLookTest, CanvasKeepsInStepWithTheAppearance) {
    PageInWindow shown;
    vevuCanvas(*shown.page);
    vevuCanvas(*shown.page);  // a second call changes nothing
    // The page has no children of its own, so the one found here was left by vevuCanvas; a
    // repeated call that added another would make it 2.
    EXPECT_EQ(shown.page->children().size(), 1);
    EXPECT_EQ(shown.pagePixel(), lightCanvas);

    switchAppearance(Appearance::dark);
    EXPECT_EQ(shown.pagePixel(), darkCanvas);
    switchAppearance(Appearance::light);
    EXPECT_EQ(shown.pagePixel(), lightCanvas);

    // An ancestor turns dark, then light again.
    shown.window.setPalette(appearancePalette(Appearance::dark));
    // No processEvents here: setPalette passes the change down to the children before it returns.
    EXPECT_EQ(shown.pagePixel(), darkCanvas);
    shown.window.setPalette(appearancePalette(Appearance::light));
    EXPECT_EQ(shown.pagePixel(), lightCanvas);

    // Moved under a dark parent.
    QWidget darkParent;
    darkParent.setPalette(appearancePalette(Appearance::dark));
    // Ownership of the page moves to darkParent, which deletes it at the end of the test. The
    // window has given the child up by then, so it is deleted once.
    shown.page->setParent(&darkParent);
    // The page is rendered by itself now, so the point is in its own coordinates and not the
    // window's.
    EXPECT_EQ(pixelAt(fixtures::renderWidget(*shown.page, 1), QPointF(5, 5)), darkCanvas);
}

TEST_F(ScreenLookTest, TheCanvasDrawsWidgetsOnItInItsAppearance) {
    // The canvas is the window colour, so the page keeps the appearance it
    // had: a forest swatch on a dark canvas is the dark forest.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        QWidget page;
        vevuCanvas(page);
        EXPECT_EQ(appearanceOf(page), appearance);
        // The widget overload has to work out the appearance from the page's palette. If the
        // canvas had upset that, the two swatches would differ.
        EXPECT_EQ(swatchColor(VevuPalette::forest, page), swatchColor(VevuPalette::forest, appearance));
    }
}

TEST_F(ScreenLookTest, TintMakesTheAccentFillTheSubtreesHighlight) {
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    auto* box = new QCheckBox(QStringLiteral("Remind me"));
    auto* field = new QLineEdit(QStringLiteral("Venue"));
    layout->addWidget(box);
    layout->addWidget(field);
    // The control: it is not in the tinted subtree and must keep the application's highlight.
    QWidget outside;
    vevuTint(screen);
    for (QWidget* widget : {static_cast<QWidget*>(&screen), static_cast<QWidget*>(box), static_cast<QWidget*>(field)}) {
        // QPalette stores these groups separately. A tint put in one of them would vanish as the
        // window gained or lost focus.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(widget->palette().color(group, QPalette::Highlight), lightAccentFill);
        }
    }
    EXPECT_NE(outside.palette().color(QPalette::Highlight), lightAccentFill);
    // The other roles still follow the application.
    EXPECT_EQ(field->palette().color(QPalette::Base), roleColor(ColorRole::controlBackground, Appearance::light));

    switchAppearance(Appearance::dark);
    EXPECT_EQ(field->palette().color(QPalette::Highlight), darkAccentFill);
    EXPECT_EQ(field->palette().color(QPalette::Base), roleColor(ColorRole::controlBackground, Appearance::dark));
    // The new palette is set on the tinted widget itself and brings a highlight of its own, so the
    // tint must be laid over it again, in the light shade.
    screen.setPalette(appearancePalette(Appearance::light));
    EXPECT_EQ(field->palette().color(QPalette::Highlight), lightAccentFill);
}

TEST_F(ScreenLookTest, SelectedTextIsDrawnOnTheTint) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        QLineEdit field(QStringLiteral("Venue and guest list"));
        field.resize(200, 30);
        vevuTint(field);
        ASSERT_TRUE(fixtures::showAndWait(field));
        field.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
        // Activation and focus come before the selection, so that the field draws it as it does in
        // use.
        field.setFocus();
        field.selectAll();
        const QImage image = fixtures::grabShown(field);
        const QColor tint = appearance == Appearance::dark ? darkAccentFill : lightAccentFill;
        // The selection's background shows between the letters.
        bool found = false;
        // Scans x from 4 to 149 and y from 4 to 25, inside the frame of the 200 by 30 field. One
        // exact match is enough, and both loops stop on it.
        for (int x = 4; x < 150 && !found; ++x) {
            for (int y = 4; y < 26 && !found; ++y) found = image.pixelColor(x, y) == tint;
        }
        EXPECT_TRUE(found) << (appearance == Appearance::dark ? "dark" : "light");
    }
}

// A destructive button made before it has a parent draws in the red of the
// appearance it ends up in, and follows every later change of it.
TEST_F(ScreenLookTest, DestructiveButtonsTakeTheRedOfTheirAppearance) {
    const QColor lightRed = roleColor(ColorRole::red, Appearance::light);
    const QColor darkRed = roleColor(ColorRole::red, Appearance::dark);
    // If the two reds were equal, the checks below would pass whatever the button did.
    ASSERT_NE(lightRed, darkRed);
    const auto red = [](const QPushButton& button) { return button.palette().color(QPalette::ButtonText); };

    auto* discard = new QPushButton(QStringLiteral("Discard"));
    vevuDestructive(*discard);
    EXPECT_EQ(red(*discard), lightRed);

    QWidget darkFrame;
    darkFrame.setPalette(appearancePalette(Appearance::dark));
    auto* layout = new QVBoxLayout(&darkFrame);
    // The layout gives the button to darkFrame, which then owns it. The change of parent is also
    // what must turn the red dark.
    layout->addWidget(discard);
    EXPECT_EQ(red(*discard), darkRed);
    // The rest of its palette is still the frame's.
    EXPECT_EQ(discard->palette().color(QPalette::Window), darkFrame.palette().color(QPalette::Window));

    darkFrame.setPalette(appearancePalette(Appearance::light));
    EXPECT_EQ(red(*discard), lightRed);

    QPushButton revoke(QStringLiteral("Revoke"));
    vevuDestructive(revoke);
    vevuDestructive(revoke);
    // revoke has no parent, so it follows the application, where discard followed its frame.
    switchAppearance(Appearance::dark);
    EXPECT_EQ(red(revoke), darkRed);
    switchAppearance(Appearance::light);
    EXPECT_EQ(red(revoke), lightRed);
    // The helper object is found by its name. Two calls must leave one, or two helpers would
    // answer the same palette change.
    EXPECT_EQ(revoke.findChildren<QObject*>(QStringLiteral("vevuDestructive")).size(), 1);
}
