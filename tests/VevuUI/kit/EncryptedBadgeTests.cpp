/*
 * Checks a badge that shows a padlock with a title at its full width and the padlock alone when it
 * has less. The tests size the badge by hand, through a layout or inside a window, then hold its
 * own showsTitle() answer against the pixels of a rendered picture. Expected sizes come from the
 * size hints and the caption font, so they follow the font. The accessible name is read at narrow
 * widths too, because it has to outlast the title.
 */
#include "kit/EncryptedBadge.hpp"

#include <QHBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuPalette.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class EncryptedBadgeTest : public fixtures::WidgetTest {};

// The columns of the picture that hold any pixel unlike the background.
std::vector<int> inkedColumns(const QImage& image, const QColor& background) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Tolerance 0 counts even the faintest edge pixel as ink. Leaving the inner loop at
            // the first hit lists a column once, so front() and back() are the outer edges of the
            // drawing.
            if (!fixtures::sameColor(image.pixelColor(x, y), background, 0)) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

qreal padlockSide(const EncryptedBadge& badge) { return iconSide(textStyleFont(TextStyle::caption, badge.font())); }

}  // namespace

TEST_F(EncryptedBadgeTest, FullWidthShowsThePadlockAndTheTitleInForest) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        EncryptedBadge badge;
        badge.resize(badge.sizeHint());
        EXPECT_TRUE(badge.showsTitle());
        const QImage image = fixtures::renderWidget(badge, 1);
        const QColor background = badge.palette().color(QPalette::Window);
        const std::vector<int> columns = inkedColumns(image, background);
        ASSERT_FALSE(columns.empty());
        // Ink from the padlock at the leading edge to the title's end.
        EXPECT_LE(columns.front(), 2);
        EXPECT_GE(columns.back(), badge.width() - 3);
        // The padlock's body is solid forest.
        const int side = static_cast<int>(padlockSide(badge));
        const QColor forest = swatchColor(VevuPalette::forest, appearance);
        bool solid = false;
        for (int x = 0; x < side && !solid; ++x) {
            for (int y = 0; y < badge.height() && !solid; ++y) solid = image.pixelColor(x, y) == forest;
        }
        EXPECT_TRUE(solid);
    }
}

TEST_F(EncryptedBadgeTest, NarrowerThanTheLabelItShowsThePadlockAlone) {
    EncryptedBadge badge;
    const QSize full = badge.sizeHint();
    const int side = static_cast<int>(std::ceil(padlockSide(badge)));
    EXPECT_EQ(badge.minimumSizeHint(), QSize(side, full.height()));
    // Keeps the half width in the list below wider than the padlock: above 3 sides, half is still
    // about 1.5 sides.
    EXPECT_GT(full.width(), 3 * side);
    for (const int width : {full.width() - 1, full.width() / 2, side, side - 2, 1, 0}) {
        badge.resize(width, full.height());
        EXPECT_FALSE(badge.showsTitle()) << width;
        // Below one side the padlock cannot fit, so only the flag is checked for side - 2, 1 and
        // 0.
        if (width < side) continue;
        const QImage image = fixtures::renderWidget(badge, 2);
        const std::vector<int> columns = inkedColumns(image, badge.palette().color(QPalette::Window));
        // Only the padlock, centred.
        ASSERT_FALSE(columns.empty()) << width;
        // The picture has two columns per widget pixel. Ink in columns 10 to 35 spans 5.0 to 18.0,
        // the + 1 taking in the last column's own width.
        const double inkLeft = columns.front() / 2.0;
        const double inkRight = (columns.back() + 1) / 2.0;
        EXPECT_LE(inkRight - inkLeft, side + 0.5) << width;
        EXPECT_NEAR((inkLeft + inkRight) / 2, width / 2.0, 1.5) << width;
        EXPECT_EQ(fixtures::readAccessible(badge).name, QStringLiteral("Encrypted")) << width;
    }
    badge.resize(full);
    EXPECT_TRUE(badge.showsTitle());
    EXPECT_EQ(fixtures::readAccessible(badge).name, QStringLiteral("Encrypted"));
}

TEST_F(EncryptedBadgeTest, ALayoutShortOfRoomCollapsesIt) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* badge = new EncryptedBadge;
    auto* neighbour = new QWidget;
    neighbour->setMinimumWidth(150);
    layout->addWidget(neighbour);
    layout->addWidget(badge);
    const int full = badge->sizeHint().width();
    ASSERT_TRUE(fixtures::showAndWait(row));

    // With 40 pixels to spare the badge must stay at its hint and leave the extra to the
    // neighbour.
    row.resize(150 + layout->spacing() + full + 40, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(badge->width(), full);
    EXPECT_TRUE(badge->showsTitle());

    // The neighbour's minimum of 150 cannot give way, so the badge is left with about half its
    // hint.
    row.resize(150 + layout->spacing() + full / 2, 30);
    QCoreApplication::processEvents();
    EXPECT_LT(badge->width(), full);
    EXPECT_FALSE(badge->showsTitle());
    EXPECT_EQ(fixtures::readAccessible(*badge).name, QStringLiteral("Encrypted"));
    EXPECT_EQ(fixtures::readAccessible(*badge).role, QAccessible::StaticText);
}

TEST_F(EncryptedBadgeTest, NoRoomAtAllDrawsNothing) {
    // Squeezed to nothing inside a window, and drawn with it.
    QWidget window;
    window.resize(40, 20);
    auto* badge = new EncryptedBadge(&window);
    for (const QSize size : {QSize(0, 14), QSize(0, 0), QSize(1, 1), QSize(20, 0)}) {
        badge->setGeometry(QRect(QPoint(5, 3), size));
        EXPECT_FALSE(badge->showsTitle());
        const QImage image = fixtures::renderWidget(window, 2);
        // Whatever is drawn stays within the badge's own pixels.
        for (const int column : inkedColumns(image, window.palette().color(QPalette::Window))) {
            // At ratio 2 the badge's x of 5 becomes column 10. A badge 1 wide may ink columns 10
            // and 11; at width 0 the two bounds meet, so any ink fails one of them.
            EXPECT_GE(column, 2 * badge->x()) << size.width() << "x" << size.height();
            EXPECT_LT(column, 2 * (badge->x() + size.width())) << size.width() << "x" << size.height();
        }
    }
}

TEST_F(EncryptedBadgeTest, TheCaptionFontSizesIt) {
    QWidget parent;
    QFont larger = parent.font();
    larger.setPixelSize(26);
    parent.setFont(larger);
    auto* badge = new EncryptedBadge(&parent);
    EncryptedBadge plain;
    // The plain badge keeps the default 13 pixels, half of 26. Each width is rounded up on its
    // own, which can put them 1 apart: a side of 10.4 gives 11, doubled 22, against 21 for 20.8.
    EXPECT_NEAR(badge->minimumSizeHint().width(), 2 * plain.minimumSizeHint().width(), 1);
    EXPECT_GT(badge->sizeHint().width(), plain.sizeHint().width() * 3 / 2);
}
