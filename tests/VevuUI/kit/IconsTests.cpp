/*
 * Checks the icons kept as SVG files in the resources: that the names asked for exist, that the
 * files share one grid and stroke, and how they are tinted, sized and drawn. Renders from
 * iconPixmap are judged by counting or sampling their pixels. The drawing tests paint through
 * drawIcon into a picture or a widget and compare the result with iconPixmap at the same device
 * size, which serves as the reference. Requests with an unusable name, size, ratio or colour must
 * give a null pixmap and leave no ink.
 */
#include "kit/Icons.hpp"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/Colors.hpp"
#include "kit/TextStyles.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class IconTest : public fixtures::WidgetTest {};

// The two colours lie far apart in red and blue, well past the tolerance of 8 used below, so a
// render in the wrong one is noticed.
const QColor iconRed(0xE0, 0x20, 0x20);
const QColor blue(0x20, 0x40, 0xE0);

// The number of pixels with any ink, and whether every inked pixel has the
// colour's hue (the shape is a mask: only coverage varies).
struct Ink {
    int pixels = 0;
    // Stays true when there is no ink at all, so it means something only together with the count.
    bool onlyTheColour = true;
};

Ink inkOf(const QImage& picture, const QColor& color) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0) continue;
            ++ink.pixels;
            // Unpremultiplied channels of a faint edge pixel are coarse.
            if (pixel.alpha() > 96 && !fixtures::sameColor(QColor(pixel.rgb()), QColor(color.rgb()), 8)) {
                // Dividing by a low alpha magnifies rounding: at alpha 10 one step of a
                // premultiplied channel is about 25 levels, at 97 it is under 3, which the
                // tolerance absorbs. rgb() drops the alpha, so only the colour is compared.
                ink.onlyTheColour = false;
            }
        }
    }
    return ink;
}

// A widget that draws one icon into a square of its own coordinates.
class IconCanvas : public QWidget {
public:
    IconCanvas(QString name, QRectF square) : name_(std::move(name)), square_(square) { resize(40, 40); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        // No ratio is passed: drawIcon has to take it from the painter, which follows the picture
        // the widget is rendered into.
        drawIcon(painter, square_, name_, blue);
    }

private:
    QString name_;
    QRectF square_;
};

}  // namespace

TEST_F(IconTest, EveryNameTheWidgetsAndRecordsAskForExists) {
    struct Asker {
        const char* who;
        QStringList names;
    };
    // A name may stand under several askers, as plus does. It is then checked again, and a failure
    // names each of them.
    const Asker askers[] = {
        {"kit",
         {"lock.fill",
          "brain",
          "chevron.left.forwardslash.chevron.right",
          "pin.fill",
          "doc.text",
          "repeat",
          "bell",
          "checklist",
          "circle",
          "circle.dashed",
          "checkmark",
          "number",
          "chevron.right",
          "plus",
          "plus.circle",
          "plus.circle.fill",
          "xmark",
          "xmark.circle.fill",
          "calendar",
          "tag",
          "person.badge.plus"}},
        {"editor",
         {"bold", "italic", "underline", "strikethrough", "chevron.left.forwardslash.chevron.right", "link",
          "list.bullet", "list.number", "text.quote", "curlybraces", "minus", "increase.indent", "decrease.indent"}},
        {"forms",
         {"doc.on.doc", "key", "chevron.left", "plus", "gift", "minus.circle", "repeat", "circle",
          "checkmark.circle.fill", "person.badge.key", "key.fill", "lifepreserver"}},
        // The symbols of a thought's attachment chips: pictures, recordings,
        // other files.
        {"file summaries", {"photo", "waveform", "doc"}},
        // The panel's recent list: its empty state, a thought's files, the
        // Play and back buttons of its detail.
        {"recent list", {"tray", "paperclip", "play.fill", "chevron.left"}},
        // The panel: the unlock screen's go button, the More menu, the
        // listener's warning in the footer.
        {"panel", {"arrow.right.circle.fill", "ellipsis.circle", "exclamationmark.triangle.fill"}},
        // The main window's columns: search hits, the stream's and the
        // archive's empty states, the stream's end.
        {"main columns", {"magnifyingglass", "rectangle.stack", "archivebox", "checkmark.seal"}},
        // The awaits: what each waits on, the empty lists, the Today rows.
        {"awaits",
         {"person.2", "calendar.badge.clock", "shippingbox", "pause", "hourglass", "clock.arrow.circlepath",
          "checkmark"}},
    };
    // EXPECT keeps the loops going, so one run reports all the missing names. The lookup and the
    // list are asked separately because they have to agree.
    for (const Asker& asker : askers) {
        for (const QString& name : asker.names) {
            EXPECT_TRUE(iconExists(name)) << asker.who << " asks for " << name.toStdString();
            EXPECT_TRUE(iconNames().contains(name)) << name.toStdString();
        }
    }
}

TEST_F(IconTest, EveryIconRendersInkInTheAskedColourOnly) {
    const QStringList names = iconNames();
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        for (const qreal ratio : {1.0, 2.0}) {
            const QPixmap pixmap = iconPixmap(name, 16, iconRed, ratio);
            ASSERT_FALSE(pixmap.isNull()) << name.toStdString();
            EXPECT_EQ(pixmap.size(), QSize(16, 16) * ratio) << name.toStdString();
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio) << name.toStdString();
            const Ink ink = inkOf(pixmap.toImage(), iconRed);
            // Counted in device pixels: at ratio 2 the picture is 32 by 32, so 1024, and the ink
            // must lie between 51 and 921.
            const int area = pixmap.width() * pixmap.height();
            // Some ink, yet not a filled square.
            EXPECT_GT(ink.pixels, area / 20) << name.toStdString() << " @" << ratio;
            EXPECT_LT(ink.pixels, area * 9 / 10) << name.toStdString() << " @" << ratio;
            EXPECT_TRUE(ink.onlyTheColour) << name.toStdString() << " @" << ratio;
        }
    }
}

TEST_F(IconTest, EveryFileIsDrawnOnTheOneGridWithTheOneStroke) {
    // Matches the attribute form only. A width given inside a style would go unseen, and a file
    // with no other would fail as setting none.
    const QRegularExpression strokeWidth(QStringLiteral("stroke-width=\"([^\"]*)\""));
    for (const QString& name : iconNames()) {
        // An icon's name is its file name without .svg, so the list leads straight to the
        // resource.
        const QString path = QStringLiteral(":/vevu/icons/%1.svg").arg(name);
        const QSvgRenderer renderer(path);
        EXPECT_TRUE(renderer.isValid()) << name.toStdString();
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 24, 24)) << name.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        auto match = strokeWidth.globalMatch(text);
        // The loop below would pass a file without a single stroke width, so the first match is
        // demanded here.
        EXPECT_TRUE(match.hasNext()) << name.toStdString() << " sets no stroke width";
        while (match.hasNext()) EXPECT_EQ(match.next().captured(1), QStringLiteral("2")) << name.toStdString();
    }
}

TEST_F(IconTest, CutOutsOfFilledIconsShowWhatLiesBelow) {
    // Each mark is a hole in its filled shape, which stays solid around it.
    struct Case {
        const char* name;
        QPointF hole;   // on the 24-unit grid
        QPointF solid;  // on the grid, in the filled shape beside the mark
    };
    const Case cases[] = {
        {"plus.circle.fill", {12, 12}, {12, 4}},          {"xmark.circle.fill", {12, 12}, {12, 4}},
        {"checkmark.circle.fill", {10.5, 15.5}, {12, 4}}, {"key.fill", {7.5, 16.5}, {7.5, 13}},
        {"arrow.right.circle.fill", {10, 12}, {12, 4}},   {"exclamationmark.triangle.fill", {12, 11}, {8, 18}},
    };
    for (const Case& c : cases) {
        // 48 pixels for the 24-unit grid makes two per unit, hence the * 2 below: the hole at
        // (10.5, 15.5) is sampled at (21, 31).
        const QImage image = iconPixmap(QString::fromLatin1(c.name), 48, iconRed, 1).toImage();
        ASSERT_FALSE(image.isNull()) << c.name;
        // Alpha 0 tells a real hole from a mark painted on top in another colour.
        EXPECT_EQ(fixtures::pixelAt(image, c.hole * 2).alpha(), 0) << c.name;
        EXPECT_EQ(fixtures::pixelAt(image, c.solid * 2).alpha(), 255) << c.name;
    }
}

TEST_F(IconTest, TheTintIsTheAskedColourAndItsOpacity) {
    struct Case {
        QColor color;
        int coreAlpha;
    };
    QColor halfRed = iconRed;
    halfRed.setAlpha(128);
    const Case cases[] = {{iconRed, 255}, {blue, 255}, {halfRed, 128}};
    for (const Case& c : cases) {
        // The padlock's body is solid below the middle.
        const QImage image = iconPixmap(QStringLiteral("lock.fill"), 24, c.color, 1).toImage();
        // At 24 pixels one grid unit is one pixel, so this is the grid point (12, 16). It is fully
        // covered, so its alpha is that of the asked colour: 128 for the half-opaque red.
        const QColor core = image.convertToFormat(QImage::Format_ARGB32).pixelColor(12, 16);
        EXPECT_NEAR(core.alpha(), c.coreAlpha, 1) << c.color.name(QColor::HexArgb).toStdString();
        // The alpha was checked above. The colour is compared without it, with room for the
        // rounding of a half-opaque pixel.
        EXPECT_TRUE(fixtures::sameColor(QColor(core.rgb()), QColor(c.color.rgb()), 2))
            << c.color.name(QColor::HexArgb).toStdString() << " drawn " << core.name().toStdString();
    }
}

TEST_F(IconTest, RendersAreKeptApartByColourSizeAndRatio) {
    // Asked in turn, each request gets its own render, not the one before.
    const QString name = QStringLiteral("bell");
    const QPixmap first = iconPixmap(name, 16, iconRed, 1);
    const QPixmap again = iconPixmap(name, 16, iconRed, 1);
    // Equal cache keys mean that both pixmaps share one image, so the second request was served
    // from the first render.
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    // Blue is asked for between two requests for red: a store that overlooked the colour would
    // hand back the wrong one.
    EXPECT_TRUE(inkOf(iconPixmap(name, 16, blue, 1).toImage(), blue).onlyTheColour);
    EXPECT_TRUE(inkOf(iconPixmap(name, 16, iconRed, 1).toImage(), iconRed).onlyTheColour);
    EXPECT_EQ(iconPixmap(name, 20, iconRed, 1).size(), QSize(20, 20));
    EXPECT_EQ(iconPixmap(name, 16, iconRed, 2).size(), QSize(32, 32));
    // The device size is side times ratio, rounded: 16 * 1.5 is 24, and 10.4 becomes 10.
    EXPECT_EQ(iconPixmap(name, 16, iconRed, 1.5).size(), QSize(24, 24));
    EXPECT_EQ(iconPixmap(name, 10.4, iconRed, 1).size(), QSize(10, 10));
}

TEST_F(IconTest, RequestsThatCannotBeDrawnDrawNothing) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        QString name;
        qreal side;
        QColor color;
        qreal ratio;
    };
    const QString bell = QStringLiteral("bell");
    // Names have to match exactly, with no allowance for case, extension or path. A side of 0.4
    // rounds to no pixels. The upper limit counts device pixels: half the maximum plus 1 would
    // pass at ratio 1, but at ratio 2 it comes to the maximum plus 2.
    const Case cases[] = {
        {"unknown name", QStringLiteral("bell.slash"), 16, iconRed, 1},
        {"empty name", QString(), 16, iconRed, 1},
        {"name in another case", QStringLiteral("Bell"), 16, iconRed, 1},
        {"file name", QStringLiteral("bell.svg"), 16, iconRed, 1},
        {"path out of the folder", QStringLiteral("../icons/bell"), 16, iconRed, 1},
        {"size 0", bell, 0, iconRed, 1},
        {"under half a pixel", bell, 0.4, iconRed, 1},
        {"negative size", bell, -16, iconRed, 1},
        {"size not a number", bell, nan, iconRed, 1},
        {"infinite size", bell, infinity, iconRed, 1},
        {"huge size", bell, 1.0e9, iconRed, 1},
        {"just beyond the largest", bell, maxIconDevicePixels + 1, iconRed, 1},
        {"beyond the largest at ratio 2", bell, maxIconDevicePixels / 2.0 + 1, iconRed, 2},
        {"ratio 0", bell, 16, iconRed, 0},
        {"ratio not a number", bell, 16, iconRed, nan},
        {"invalid colour", bell, 16, QColor(), 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(iconPixmap(c.name, c.side, c.color, c.ratio).isNull()) << c.what;
        if (c.ratio != 1) continue;  // a painter brings its own ratio
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter has to be gone before the picture is read, so it lives in a scope of its
            // own.
            QPainter painter(&image);
            drawIcon(painter, QRectF(0, 0, c.side, c.side), c.name, c.color);
        }
        // Only the count is read, so it does not matter that one case passes an invalid colour
        // here.
        EXPECT_EQ(inkOf(image, c.color).pixels, 0) << c.what;
    }
    // The largest size itself is still allowed.
    EXPECT_FALSE(iconPixmap(bell, maxIconDevicePixels, iconRed, 1).isNull());
}

TEST_F(IconTest, DrawingRendersAtThePaintersDeviceScale) {
    // A picture of a device pixel ratio, or a painter scaled up: either way
    // the icon is rendered at the device size, pixel for pixel, not scaled.
    struct Case {
        QRectF square;
        int ratio;
        qreal painterScale;
    };
    const Case cases[] = {
        {{4, 6, 16, 16}, 1, 1},
        {{4, 6, 16, 16}, 2, 1},
        {{0, 0, 24, 24}, 2, 1},
        {{4, 6, 16, 16}, 1, 2},
    };
    for (const Case& c : cases) {
        // Device pixels per unit of the square. Ratio and painter scale multiply, so the second
        // and the fourth case both come to 32 by 32 pixels.
        const qreal scale = c.ratio * c.painterScale;
        QImage drawn(QSize(40, 40) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the painter works in 40 by 40 units whatever the pixel count.
        drawn.setDevicePixelRatio(c.ratio);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            painter.scale(c.painterScale, c.painterScale);
            drawIcon(painter, c.square, QStringLiteral("checkmark"), blue);
        }
        const QImage expected = iconPixmap(QStringLiteral("checkmark"), c.square.width(), blue, scale).toImage();
        ASSERT_EQ(expected.size(), (c.square.size() * scale).toSize());
        const QPoint origin = (c.square.topLeft() * scale).toPoint();
        // copy() counts in device pixels, and images of different formats compare unequal, so the
        // reference is converted first. In the last case the square covers rows 12 to 43 of a
        // picture with 40 rows. copy() fills the rows beyond the edge with transparent pixels, so
        // a match needs the icon to be empty there.
        EXPECT_EQ(drawn.copy(QRect(origin, expected.size())), expected.convertToFormat(drawn.format()))
            << c.square.width() << " @" << scale;
        // Nothing is drawn outside the square.
        EXPECT_EQ(inkOf(drawn, blue).pixels, inkOf(expected, blue).pixels) << c.square.width() << " @" << scale;
    }
}

TEST_F(IconTest, AWidgetDrawnIntoAPictureAtRatioTwoGetsTheSharpRender) {
    QWidget window;
    window.resize(40, 40);
    auto* canvas = new IconCanvas(QStringLiteral("checkmark"), QRectF(0, 0, 16, 16));
    canvas->setParent(&window);
    // Replaces the 40 by 40 size from the constructor. At ratio 2 the corner (4, 6) lies at pixel
    // (8, 12), the offset used in the comparison below.
    canvas->setGeometry(4, 6, 20, 20);
    const QImage drawn = fixtures::renderWidget(window, 2).convertToFormat(QImage::Format_ARGB32);
    const QImage icon =
        iconPixmap(QStringLiteral("checkmark"), 16, blue, 2).toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor background = window.palette().color(QPalette::Window);
    // Counted first and checked once, so a mismatch gives one failure instead of up to 1024.
    int differing = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            // The window's picture has the background painted in, so the icon's partly covered
            // pixels are blended with it before comparing. The tolerance of 2 leaves room for
            // rounding in the two blends.
            const QColor expected = fixtures::composite(icon.pixelColor(x, y), background);
            if (!fixtures::sameColor(drawn.pixelColor(8 + x, 12 + y), expected, 2)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(IconTest, BesideTextTheSquareIsTheFontSizeCentredOnTheLine) {
    const QFont base = QWidget().font();
    for (const TextStyle style : {TextStyle::caption2, TextStyle::footnote, TextStyle::body, TextStyle::title3}) {
        const QFont font = textStyleFont(style, base);
        const QRectF square = iconSquareOnLine(font, QPointF(7, 30));
        const qreal lineHeight = QFontMetricsF(font).height();
        EXPECT_DOUBLE_EQ(square.width(), textStyleSize(style, base));
        EXPECT_DOUBLE_EQ(square.height(), square.width());
        EXPECT_DOUBLE_EQ(square.left(), 7);
        EXPECT_NEAR(square.center().y(), 30 + lineHeight / 2, 1e-9);
    }
}
