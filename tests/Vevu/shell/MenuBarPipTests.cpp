// The tray item's art: a mask icon (trays may recolour it) at the sizes
// trays ask for, drawn in one colour on a clear ground, with an open
// variant that looks different.
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "Vevu/shell/MenuBarPip.hpp"

namespace vevu {
namespace menu_bar_pip_tests {

struct InkCount {
    int inked = 0;
    int clear = 0;
    bool oneColour = true;
};

InkCount inkOf(const QIcon& icon, int side) {
    const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
    InkCount count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0) {
                ++count.clear;
                continue;
            }
            ++count.inked;
            if (pixel.red() != 0 || pixel.green() != 0 || pixel.blue() != 0) count.oneColour = false;
        }
    }
    return count;
}

TEST(MenuBarPip, BothVariantsAreOneColourMasksThatDiffer) {
    for (const bool open : {false, true}) {
        const QIcon icon = MenuBarPip::icon(open);
        EXPECT_TRUE(icon.isMask());
        for (const int side : {16, 22, 32}) {
            const InkCount count = inkOf(icon, side);
            EXPECT_GT(count.inked, side) << side;
            EXPECT_GT(count.clear, side) << side;
            EXPECT_TRUE(count.oneColour) << side;
        }
    }
    EXPECT_NE(MenuBarPip::icon(false).pixmap(22, 22).toImage(), MenuBarPip::icon(true).pixmap(22, 22).toImage());
    EXPECT_GT(inkOf(MenuBarPip::icon(true), 64).inked, 3 * inkOf(MenuBarPip::icon(false), 64).inked / 2)
        << "the open variant is filled";
}

}  // namespace menu_bar_pip_tests
}  // namespace vevu
