/*
 * Checks how colours are made from hex values, looked up by role and resolved for a light or dark
 * appearance. A role leads to a light and dark pair, and the appearance, read from the lightness
 * of a palette's window colour, picks one of the two. The widget overloads take that palette from
 * the widget itself, so one window can hold both appearances. Expected values come from the
 * palette's own swatches where they can, so changing a shade there does not break these tests.
 */
#include "kit/Colors.hpp"

#include <QWidget>

#include <gtest/gtest.h>

#include "kit/ColorTable.hpp"
#include "kit/VevuPalette.hpp"
#include "kit/WidgetAppearance.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class Colors : public fixtures::WidgetTest {};

}  // namespace

// The number is read as red, green and blue in its low 24 bits, and the top byte is ignored:
// 0x7F2A9D8F gives the same colour as 0x2A9D8F. The text form takes either letter case, an
// optional "#" and leading spaces.
TEST_F(Colors, FromHexAndHexString) {
    EXPECT_EQ(colorFromHex(0x2A9D8F), QColor(0x2A, 0x9D, 0x8F, 255));
    EXPECT_EQ(colorFromHex(0x00FF8000), QColor(255, 128, 0, 255));
    EXPECT_EQ(colorFromHex(0x7F2A9D8F), QColor(0x2A, 0x9D, 0x8F, 255));  // always opaque
    EXPECT_EQ(colorFromHexString("  #2a9d8f"), colorFromHex(0x2A9D8F));
    EXPECT_EQ(colorFromHexString("2A9D8F"), colorFromHex(0x2A9D8F));
    // An unusable brain colour gives nothing, so that callers fall back.
    for (const char* text : {"", "teal", "#2A9D8F\n", "#2A9D8", "#2A9D8F00"}) {
        // Trailing white space is refused although leading spaces are accepted, and the digits
        // must be exactly six: five or eight give nothing.
        EXPECT_EQ(colorFromHexString(text), std::nullopt) << text;
    }
}

// Ties each role to its swatch in both appearances, so a role wired to a neighbouring swatch, or
// with light and dark exchanged, fails here. The role's number is printed to find the case.
TEST_F(Colors, SwatchRolesFollowThePalette) {
    struct Case {
        ColorRole role;
        VevuSwatch swatch;
    };
    const Case cases[] = {
        {ColorRole::accent, VevuPalette::accent},         {ColorRole::accentText, VevuPalette::accentText},
        {ColorRole::accentFill, VevuPalette::accentFill}, {ColorRole::forest, VevuPalette::forest},
        {ColorRole::forestFill, VevuPalette::forestFill}, {ColorRole::forestButton, VevuPalette::forestButton},
        {ColorRole::amber, VevuPalette::amber},           {ColorRole::canvas, VevuPalette::canvas},
        {ColorRole::surface, VevuPalette::surface},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roleColor(c.role, Appearance::light), colorFromHex(c.swatch.light)) << int(c.role);
        EXPECT_EQ(roleColor(c.role, Appearance::dark), colorFromHex(c.swatch.dark)) << int(c.role);
        EXPECT_EQ(swatchColor(c.swatch, Appearance::dark), colorFromHex(c.swatch.dark)) << int(c.role);
    }
}

TEST_F(Colors, EmphasisStylesAreTheLabelColours) {
    // The whole pairs are compared, so each emphasis style must match its label colour in light
    // and dark alike.
    const std::pair<ColorRole, ColorRole> same[] = {
        {ColorRole::primary, ColorRole::label},
        {ColorRole::secondary, ColorRole::secondaryLabel},
        {ColorRole::tertiary, ColorRole::tertiaryLabel},
        {ColorRole::quaternary, ColorRole::quaternaryLabel},
    };
    for (const auto& [style, label] : same) EXPECT_EQ(colorPair(style), colorPair(label)) << int(style);
    // Each step of emphasis is fainter than the one before, in both appearances.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const int alphas[] = {roleColor(ColorRole::label, appearance).alpha(),
                              roleColor(ColorRole::secondaryLabel, appearance).alpha(),
                              roleColor(ColorRole::tertiaryLabel, appearance).alpha(),
                              roleColor(ColorRole::quaternaryLabel, appearance).alpha()};
        // Read backwards, from quaternary to label, the alphas must not fall. Sorting accepts
        // equal neighbours, so the next check also asks for a real difference between the two
        // ends.
        EXPECT_TRUE(std::is_sorted(std::rbegin(alphas), std::rend(alphas)));
        EXPECT_GT(alphas[0], alphas[3]);
    }
}

TEST_F(Colors, TextColoursStandOutFromTheirWindow) {
    // Dark text on light windows and light text on dark ones.
    for (const ColorRole text : {ColorRole::label, ColorRole::secondaryLabel, ColorRole::link, ColorRole::red}) {
        EXPECT_LT(roleColor(text, Appearance::light).lightnessF(), 0.6) << int(text);
        EXPECT_GT(roleColor(text, Appearance::dark).lightnessF(), 0.5) << int(text);
    }
}

// The border lies at a lightness of one half, which itself counts as light. Lightness is the mean
// of the largest and smallest channel: blue 255 gives 255 / 510 = 0.5 and is light, blue 200 gives
// 200 / 510 = 0.39 and is dark.
TEST_F(Colors, AppearanceComesFromTheWindowColour) {
    struct Case {
        QColor window;
        Appearance appearance;
    };
    const Case cases[] = {
        {QColor(0xEC, 0xEC, 0xEC), Appearance::light},
        {QColor(0x32, 0x32, 0x32), Appearance::dark},
        {QColor(0x80, 0x80, 0x80), Appearance::light},  // lightness 0.502
        {QColor(0x7F, 0x7F, 0x7F), Appearance::dark},   // lightness 0.498
        {colorFromHex(VevuPalette::canvas.light), Appearance::light},
        {colorFromHex(VevuPalette::canvas.dark), Appearance::dark},
        {QColor(0, 0, 255), Appearance::light},  // saturated blue is half light
        {QColor(0, 0, 200), Appearance::dark},
    };
    for (const Case& c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, c.window);
        EXPECT_EQ(appearanceOf(palette), c.appearance) << c.window.name().toStdString();
    }
    // The palettes made for an appearance must be read back as that same appearance, or widgets
    // given one would pick colours from the wrong side.
    EXPECT_EQ(appearanceOf(appearancePalette(Appearance::light)), Appearance::light);
    EXPECT_EQ(appearanceOf(appearancePalette(Appearance::dark)), Appearance::dark);
}

// A palette set on a widget passes down to its children. The widget inside the panel is therefore
// dark without a palette of its own, while its cousin outside keeps the window's light one. The
// window owns the other widgets through their parents, so nothing is deleted by hand.
TEST_F(Colors, AWidgetResolvesInItsOwnPalette) {
    QWidget window;
    auto* darkPanel = new QWidget(&window);
    darkPanel->setPalette(appearancePalette(Appearance::dark));
    auto* inside = new QWidget(darkPanel);
    auto* outside = new QWidget(&window);
    EXPECT_EQ(roleColor(ColorRole::forest, *inside), colorFromHex(VevuPalette::forest.dark));
    EXPECT_EQ(roleColor(ColorRole::forest, *outside), colorFromHex(VevuPalette::forest.light));
    EXPECT_EQ(swatchColor(VevuPalette::amber, *inside), colorFromHex(VevuPalette::amber.dark));
    EXPECT_EQ(swatchColor(VevuPalette::amber, *outside), colorFromHex(VevuPalette::amber.light));
}
