// Where the body's mention list goes for a caret, a container and a number
// of choices.
#include <gtest/gtest.h>

#include <vector>

#include "Vevu/screens/thought/MentionPlacement.hpp"

namespace vevu {
namespace mention_placement_tests {

TEST(MentionPlacement, HeightFollowsTheChoices) {
    // From one choice up the height is 30 for each plus 12: three give 102 and five give 162. Six
    // would give 192 but stop at the cap of 176, as do forty. No choices still take 44, more than
    // a single one.
    const std::vector<std::pair<std::size_t, double>> cases{{0, 44}, {1, 42}, {3, 102}, {5, 162}, {6, 176}, {40, 176}};
    for (const auto& [choices, height] : cases) EXPECT_EQ(mentionMenuHeight(choices), height) << choices;
}

TEST(MentionPlacement, BelowWhenItFitsAboveWhenOnlyThatFitsAndInsideTheContainer) {
    struct Case {
        const char* name;
        QSizeF container;
        QRectF caret;  // x, y, width, height
        std::size_t choices;
        QRectF frame;
        bool below;
    };
    // The list starts 10 left of the caret and 4 below it: a caret at x 100, y 20, height 18 gives
    // 90 and 42. Above, it ends 4 over the caret: 200 - 4 - 176 = 20. With the caret at y 200, six
    // choices end at 398, which fits in 400 but not in 397. At x 590 the left edge of 580 is
    // pulled back to 600 - 300 = 300.
    const std::vector<Case> cases{
        {"room below", {600, 400}, {100, 20, 1, 18}, 3, {90, 42, 300, 102}, true},
        {"exactly fits below", {600, 400}, {100, 200, 1, 18}, 6, {90, 222, 300, 176}, true},
        {"one point short below, fits above", {600, 397}, {100, 200, 1, 18}, 6, {90, 20, 300, 176}, false},
        {"near the bottom", {600, 400}, {100, 370, 1, 18}, 3, {90, 264, 300, 102}, false},
        {"fits neither way: below again", {600, 200}, {100, 100, 1, 18}, 6, {90, 122, 300, 176}, true},
        {"exactly fits above", {600, 200}, {100, 180, 1, 18}, 6, {90, 0, 300, 176}, false},
        {"near the right edge: pushed left", {600, 400}, {590, 20, 1, 18}, 0, {300, 42, 300, 44}, true},
        {"near the left edge: not past it", {600, 400}, {4, 20, 1, 18}, 1, {0, 42, 300, 42}, true},
        {"narrower than the list", {200, 400}, {150, 20, 1, 18}, 2, {0, 42, 200, 72}, true},
        {"no room at all", {0, 0}, {0, 0, 1, 18}, 0, {0, 22, 0, 44}, true},
    };
    for (const Case& c : cases) {
        const MentionPlacement placed = placeMentionMenu(c.container, c.caret, c.choices);
        EXPECT_EQ(placed.frame, c.frame) << c.name;
        EXPECT_EQ(placed.below, c.below) << c.name;
    }
}

}  // namespace mention_placement_tests
}  // namespace vevu
