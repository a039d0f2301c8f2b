// What the parser understood, as a tinted capsule: symbol and text in
// forest at medium weight, on a forest capsule at 12 %, padded 8 by 3.
#include <gtest/gtest.h>

#include "Vevu/composer/UnderstoodChip.hpp"
#include "kit/Colors.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace understood_chip_tests {

using UnderstoodChipTest = fixtures::WidgetTest;

TEST_F(UnderstoodChipTest, ShowsTheSymbolAndTextInForestOnAForestCapsule) {
    UnderstoodChip chip(QStringLiteral("#work <b>"), QStringLiteral("tag"));
    chip.resize(chip.sizeHint());
    EXPECT_EQ(chip.text(), "#work <b>");
    EXPECT_EQ(chip.symbol(), "tag");
    EXPECT_EQ(chip.label().colorRole(), ColorRole::forest);
    EXPECT_EQ(chip.label().textLabel().textFont().weight(), QFont::Medium);
    EXPECT_EQ(chip.sizeHint(), chip.label().sizeHint() + QSize(16, 6));
    EXPECT_EQ(fixtures::readAccessible(chip.label()).name, "#work <b>");

    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        const QImage image = fixtures::renderWidget(chip, 1);
        const QColor window = chip.palette().color(QPalette::Window);
        const QColor capsule =
            fixtures::composite(fixtures::translucent(roleColor(ColorRole::forest, chip), 0.12), window);
        // Inside the capsule's straight part, left of the symbol: the tint.
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {chip.height() / 2.0 + 1, 1.5}), capsule, 2));
        // Outside its round end: the window.
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {0.5, 0.5}), window, 2));
    }
}

}  // namespace understood_chip_tests
}  // namespace vevu
