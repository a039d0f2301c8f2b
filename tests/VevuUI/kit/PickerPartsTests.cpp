// The small parts of the pickers: the picker kinds, the add buttons' icons,
// the person avatar and the popover's placement and closing.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "kit/PersonAvatar.hpp"
#include "kit/Popover.hpp"
#include "kit/ThoughtPickerIcon.hpp"
#include "kit/ThoughtPickerKind.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

using PickerPartsTest = fixtures::WidgetTest;

// Reading is exact: another case, a trailing space or an empty string gives no kind instead of the
// nearest one. Each kind that is read must also write back the same text.
TEST_F(PickerPartsTest, PickerKindsReadTheirRawValuesExactly) {
    struct Case {
        std::string_view raw;
        std::optional<ThoughtPickerKind> kind;
    };
    const Case cases[] = {{"person", ThoughtPickerKind::person},
                          {"tag", ThoughtPickerKind::tag},
                          {"Tag", std::nullopt},
                          {"person ", std::nullopt},
                          {"", std::nullopt},
                          {"people", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(thoughtPickerKind(c.raw), c.kind) << c.raw;
        if (c.kind) {
            EXPECT_EQ(rawValue(*c.kind), c.raw);
        }
    }
}

TEST_F(PickerPartsTest, TheTagIconCarriesItsBadgeAndIsHiddenFromAccessibility) {
    ThoughtPickerIcon tagIcon(ThoughtPickerKind::tag);
    ThoughtPickerIcon personIcon(ThoughtPickerKind::person);
    EXPECT_EQ(tagIcon.symbol(), QStringLiteral("tag"));
    EXPECT_EQ(personIcon.symbol(), QStringLiteral("person.badge.plus"));
    EXPECT_TRUE(isHiddenFromAccessibility(tagIcon));
    EXPECT_TRUE(fixtures::readAccessible(tagIcon).state.invisible);
    // The icon is never shown or laid out, so it gets its preferred size by hand before its
    // rectangles are read.
    tagIcon.resize(tagIcon.sizeHint());
    EXPECT_EQ(tagIcon.badgeRect().size(), QSizeF(8, 8));
    // The badge hangs over the corner of the symbol by 4 to the right and 3 downwards.
    EXPECT_EQ(tagIcon.badgeRect().bottomRight(), tagIcon.symbolRect().bottomRight() + QPointF(4, 3));
    // Qt clips painting to the widget, so an overhanging badge must still fit inside the size hint
    // or it would be cut off.
    EXPECT_TRUE(QRectF(tagIcon.rect()).contains(tagIcon.badgeRect()));
    EXPECT_TRUE(personIcon.badgeRect().isNull());
}

TEST_F(PickerPartsTest, TheAvatarLetterIsTheFirstCharacterUpperCasedAtItsSize) {
    struct Case {
        QString name;
        double size;
        QString letter;
        double letterSize;
    };
    // The letter is 0.42 of the avatar's size but at least 10: 40 gives 16.8 and 30 gives 12.6,
    // while 22 would give 9.24 and is raised to 10. A character is more than one QChar where
    // needed: "e" with its combining accent stays together, and so do the two halves of the emoji.
    // A leading space is not skipped.
    const Case cases[] = {
        {QStringLiteral("émile"), 12, QStringLiteral("É"), 10},
        {QStringLiteral("ann"), 40, QStringLiteral("A"), 16.8},
        {QStringLiteral("e\u0301va"), 22, QStringLiteral("E\u0301"), 10},
        {QStringLiteral("\U0001F600 smile"), 30, QStringLiteral("\U0001F600"), 12.6},
        {QString(), 40, QString(), 16.8},
        {QStringLiteral(" Bo"), 40, QStringLiteral(" "), 16.8},
    };
    for (const Case& c : cases) {
        PersonAvatar avatar(c.name, std::nullopt, c.size);
        EXPECT_EQ(avatar.letter(), c.letter) << c.name.toStdString();
        EXPECT_NEAR(fontPixelSize(avatar.letterFont()), c.letterSize, 1e-9) << c.size;
        EXPECT_EQ(avatar.letterFont().weight(), QFont::DemiBold);
        EXPECT_EQ(avatar.size(), QSize(static_cast<int>(std::ceil(c.size)), static_cast<int>(std::ceil(c.size))));
        EXPECT_TRUE(isHiddenFromAccessibility(avatar));
    }
}

// Encodes an image in memory. The buffer writes straight into `bytes`, which therefore holds the
// whole picture once save() returns.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(PickerPartsTest, TheAvatarShowsADecodablePictureInACircleAndElseTheInitial) {
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    PersonAvatar photo(QStringLiteral("Mia"), png(red), 40);
    ASSERT_TRUE(photo.showsPicture());
    const QImage drawn = fixtures::renderWidget(photo, 2);
    // On a side of 40 the circle has its centre at (20, 20) and a radius of 20. The point (1, 1)
    // used next is about 26.9 away from the centre, so it lies outside.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(drawn, {20, 20}), QColor(Qt::red), 2));
    // Outside the circle the window colour shows.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(drawn, {1, 1}), photo.palette().color(QPalette::Window), 2));

    QByteArray truncated = png(red);
    // Thirty bytes keep the 8-byte PNG signature but end inside the header chunk, so the data
    // looks like a PNG and still cannot be decoded.
    truncated.truncate(30);
    for (const QByteArray& broken : {QByteArray("not a picture"), QByteArray(), truncated}) {
        PersonAvatar fallback(QStringLiteral("Mia"), broken, 40);
        EXPECT_FALSE(fallback.showsPicture());
        const QImage initial = fixtures::renderWidget(fallback, 1);
        const QColor fill = fixtures::composite(roleColor(ColorRole::quaternaryFill, fallback),
                                                fallback.palette().color(QPalette::Window));
        // The point (20, 3) is 17 above the centre: inside the circle, yet above the 16.8 pixel
        // letter in the middle, so only the fill is there.
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(initial, {20, 3}), fill, 2));
    }
}

TEST_F(PickerPartsTest, AvatarSizesOutsideReasonAreHeld) {
    // Converting NaN or 1e300 to int is undefined in C++, so the size has to be brought into range
    // before it becomes a whole side.
    for (const double size : {-5.0, std::nan(""), 1e300}) {
        PersonAvatar avatar(QStringLiteral("A"), std::nullopt, size);
        EXPECT_GE(avatar.side(), 0);
        EXPECT_LE(avatar.side(), PersonAvatar::maxSide);
    }
}

TEST_F(PickerPartsTest, APopoverGoesBelowItsControlOrAboveWhenOnlyThatFits) {
    // placement() works on plain rectangles, so every case can use a fixed screen without opening
    // a window.
    const QRect screen(0, 0, 800, 600);
    const QSize size(280, 320);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint topLeft;
    };
    // The popover is centred on QRect::center(), which counts the right edge inclusively: for x
    // 300 and width 28 that is 313, and 313 - 140 = 173. For x 100 it would be -27 and is held at
    // 0; for x 780 it would be 649 and is held at 520. In the "neither fits" case, below would end
    // past 600 and above would start before 0, so below wins.
    const Case cases[] = {
        {"below, kept within the left edge", QRect(100, 50, 28, 26), QPoint(0, 50 + 26 + Popover::anchorGap)},
        {"above", QRect(300, 500, 28, 26), QPoint(173, 500 - Popover::anchorGap - 320)},
        {"neither fits: below", QRect(300, 270, 28, 26), QPoint(173, 270 + 26 + Popover::anchorGap)},
        {"kept within the right edge", QRect(780, 50, 20, 20), QPoint(800 - 280, 50 + 20 + Popover::anchorGap)},
    };
    for (const Case& c : cases) {
        const QRect placed = Popover::placement(c.anchor, size, screen);
        EXPECT_EQ(placed.topLeft(), c.topLeft) << c.name;
        EXPECT_EQ(placed.size(), size) << c.name;
    }
}

TEST_F(PickerPartsTest, APopoverClosesOnEscapeAndTellsItsOwner) {
    QWidget anchor;
    anchor.resize(40, 20);
    ASSERT_TRUE(fixtures::showAndWait(anchor));
    // The popover is a child of the anchor on the stack and is deleted with it, so the test does
    // not delete it.
    auto* popover = new Popover(&anchor);
    auto* content = new QWidget;
    popover->setContent(content, QSize(120, 90));
    // The spy is attached before opening, so a close signal sent too early would also raise the
    // count checked at the end.
    QSignalSpy closed(popover, &Popover::closed);
    popover->open(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    EXPECT_EQ(content->size(), QSize(120, 90));
    // The expected position is the one below the anchor, so this needs the anchor's window to
    // stand high enough on the screen for the popover to fit there.
    EXPECT_EQ(popover->y(), anchor.mapToGlobal(QPoint(0, 0)).y() + anchor.height() + Popover::anchorGap);
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_FALSE(popover->isVisible());
    // The owner must be told exactly once, even though Escape both hides the popover and closes
    // it.
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace
