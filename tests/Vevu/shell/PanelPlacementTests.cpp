// Where the panel goes, as a table: under a tray button on either screen,
// kept inside the screen's available area, above the button when there is
// no room below, and at the top centre of the screen under the cursor
// when the tray gives no usable button.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/shell/PanelPlacement.hpp"

namespace vevu {
namespace panel_placement_tests {

using PanelPlacement::Desktop;
using PanelPlacement::ScreenArea;

// Checks the pure geometry of placing a 420 by 560 panel: each row describes a desktop and the top
// left corner expected for it. The expected numbers follow two routes. With a usable tray button
// the panel is centred on it with a gap of 8 and kept 8 inside the available area; without one it
// is centred at the top of the cursor's screen. A last test asks directly which buttons count as
// usable.
const QSizeF kPanel(420, 560);

// A primary screen with a dock at its bottom, and a second screen to its
// right without one.
const ScreenArea kPrimary{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1040)};
const ScreenArea kSecond{QRectF(1920, 0, 1280, 800), QRectF(1920, 0, 1280, 800)};
// The order matters: usableButton() reports a screen by its index here, so 0 is the primary and 1
// the second.
const std::vector<ScreenArea> kTwoScreens{kPrimary, kSecond};

// An expected value of nullopt means that no position is given at all.
struct PlacementCase {
    std::string name;
    Desktop desktop;
    std::optional<QPointF> expected;
};

// GoogleTest finds this by argument lookup and prints the row's name as the parameter.
void PrintTo(const PlacementCase& row, std::ostream* out) { *out << row.name; }

// The default cursor lies on the primary screen, so a button that is refused sends the panel to x
// = (1920 - 420) / 2 = 750.
Desktop withButton(QRectF button, QPointF cursor = {100, 500}, std::vector<ScreenArea> screens = kTwoScreens) {
    return Desktop{.trayButton = button, .trayShown = true, .screens = std::move(screens), .cursor = cursor};
}

std::vector<PlacementCase> placementCases() {
    std::vector<PlacementCase> rows;
    // The button's centre is 2500 + 12 = 2512, less half the panel 2302; its bottom 24 plus the
    // gap gives 32.
    rows.push_back({"under a button on the second screen", withButton({2500, 0, 24, 24}), QPointF(2302, 32)});
    // Centring would give 1942 - 210 = 1732, on the other screen, so x is raised to 1920 + 8.
    rows.push_back({"near the left edge of the second screen", withButton({1930, 0, 24, 24}), QPointF(1928, 32)});
    // Centring would give 2980, but the largest x that keeps the gap is 3200 - 420 - 8 = 2772.
    rows.push_back({"near the right edge of the second screen", withButton({3180, 0, 20, 24}), QPointF(2772, 32)});
    // Below the button the panel would start at 42 and end at 602, past the screen's 500.
    rows.push_back({"too little room below: above the button",
                    withButton({2500, 10, 24, 24}, {100, 500},
                               {kPrimary, ScreenArea{QRectF(1920, 0, 1280, 500), QRectF(1920, 0, 1280, 500)}}),
                    QPointF(2302, 10 - 8 - 560)});
    // The left limit is 8 and the right one -28; both cannot hold, and the expected x is the right
    // one.
    rows.push_back(
        {"a screen narrower than the panel: the right edge wins",
         withButton({100, 0, 24, 24}, {100, 100}, {ScreenArea{QRectF(0, 0, 400, 800), QRectF(0, 0, 400, 800)}}),
         QPointF(400 - 420 - 8, 32)});
    rows.push_back(
        {"a button whose bottom edge is on the band's edge", withButton({900, 36, 24, 24}), QPointF(702, 68)});
    // The cursor's screen is centred at 1920 + 640 = 2560, hence x = 2560 - 210 = 2350.
    rows.push_back({"a button below the band (a tray at the bottom): the screen under the cursor",
                    withButton({900, 1050, 24, 24}, {2000, 300}), QPointF(2350, 8)});
    rows.push_back({"a button off every screen", withButton({5000, 0, 24, 24}, {100, 500}), QPointF(750, 8)});
    rows.push_back({"an empty button rectangle", withButton({900, 0, 0, 0}, {100, 500}), QPointF(750, 8)});
    rows.push_back(
        {"no button (a StatusNotifierItem tray): the screen under the cursor",
         Desktop{.trayButton = std::nullopt, .trayShown = true, .screens = kTwoScreens, .cursor = {2000, 300}},
         QPointF(2350, 8)});
    Desktop hidden = withButton({2500, 0, 24, 24}, {100, 500});
    hidden.trayShown = false;
    rows.push_back({"the tray item hidden: the button is not used", hidden, QPointF(750, 8)});
    rows.push_back(
        {"the cursor off every screen: the primary screen",
         Desktop{.trayButton = std::nullopt, .trayShown = true, .screens = kTwoScreens, .cursor = {-50, -50}},
         QPointF(750, 8)});
    // The gap is measured from the available area, which starts at 28, and not from the screen's
    // top.
    rows.push_back({"a panel across the top of the screen: below it",
                    Desktop{.trayButton = std::nullopt,
                            .trayShown = false,
                            .screens = {ScreenArea{QRectF(0, 0, 1920, 1080), QRectF(0, 28, 1920, 1052)}},
                            .cursor = {10, 10}},
                    QPointF(750, 36)});
    rows.push_back({"no screen: the panel stays where it is",
                    Desktop{.trayButton = QRectF(0, 0, 24, 24), .trayShown = true, .screens = {}, .cursor = {}},
                    std::nullopt});
    return rows;
}

class PanelPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PanelPlacementTable, PlacesThePanel) {
    const PlacementCase& row = GetParam();
    EXPECT_EQ(PanelPlacement::origin(row.desktop, kPanel), row.expected) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Placements, PanelPlacementTable, ::testing::ValuesIn(placementCases()));

TEST(PanelPlacementButton, AButtonBelowTheBandOrOffScreenIsNoButton) {
    EXPECT_TRUE(PanelPlacement::usableButton({2500, 0, 24, 24}, kTwoScreens));
    EXPECT_EQ(PanelPlacement::usableButton({2500, 0, 24, 24}, kTwoScreens)->screen, 1U);
    EXPECT_TRUE(PanelPlacement::usableButton({900, 36, 24, 24}, kTwoScreens));
    // One pixel further down than the accepted button: its bottom is 61 instead of 60, which puts
    // the limit between the two.
    EXPECT_FALSE(PanelPlacement::usableButton({900, 37, 24, 24}, kTwoScreens));
    EXPECT_FALSE(PanelPlacement::usableButton({-100, 0, 24, 24}, kTwoScreens));
    EXPECT_FALSE(PanelPlacement::usableButton({900, 0, 24, 24}, {}));
}

}  // namespace panel_placement_tests
}  // namespace vevu
