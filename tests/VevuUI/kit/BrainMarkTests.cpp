/*
 * Renders brain marks to images and compares single pixels, or counts of pixels near a colour,
 * with expected values built up the way the layers lie: the tile's translucent colour over the
 * window, then the edge over that tile. Without an emoji a mark is a dot; with one it is a tile
 * that holds either a drawn mark, for two exact words, or the text itself. The tests also cover
 * colours that do not parse, sizes, repainting and the cache of finished tiles. The last test
 * checks the triangle path's geometry and needs no widget.
 */
#include "kit/BrainMark.hpp"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/BrainGlyph.hpp"
#include "kit/Colors.hpp"
#include "kit/Triforce.hpp"
#include "kit/VevuPalette.hpp"
#include "model/Brain.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class BrainMarkTest : public fixtures::WidgetTest {};

constexpr double side = 40;  // at body size, so the edge is 40 pixels
const QColor teal = colorFromHex(0x2A9D8F);

// The window colour comes from the widget's own palette, so it is right in either appearance,
// provided it is read after the appearance is set.
QColor background(const QWidget& widget) { return widget.palette().color(QPalette::Window); }

// The tile alone over the window: what an interior pixel clear of the mark
// shows.
QColor tileOver(const QColor& base, Appearance appearance, const QColor& under) {
    // Teal has a red value of 42; at the light opacity of 0.3 over a white window the result is
    // 0.3 × 42 + 0.7 × 255, about 191.
    return fixtures::composite(fixtures::translucent(base, brainTileOpacity(appearance)), under);
}

// The number of pixels within `tolerance` of a colour.
int pixelsLike(const QImage& image, const QColor& color, int tolerance) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += fixtures::sameColor(image.pixelColor(x, y), color, tolerance);
    }
    return count;
}

// Makes NUL and newline visible in failure messages, where values that differ only in them would
// otherwise look alike. A string with a NUL after "#2A9" is shown as "#2A9\0D8F".
std::string describe(const std::string& value) {
    std::string shown;
    for (const char c : value) {
        if (c == '\0')
            shown += "\\0";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    return "\"" + shown + "\"";
}

}  // namespace

TEST_F(BrainMarkTest, WithoutAnEmojiItIsAHalfSizeDotInTheBrainsColour) {
    struct Case {
        std::string color;
        std::optional<std::string> emoji;
    };
    // An empty emoji has to behave like a missing one, and a colour in lower case without its #
    // like the full form.
    const Case cases[] = {{"#2A9D8F", std::nullopt}, {"#2A9D8F", ""}, {"2a9d8f", std::nullopt}};
    for (const Case& c : cases) {
        BrainMark mark(c.color, c.emoji, side, TextStyle::body);
        mark.resize(mark.sizeHint());
        ASSERT_EQ(mark.sizeHint(), QSize(40, 40));
        EXPECT_TRUE(mark.look().emoji.isEmpty());
        for (const int ratio : {1, 2}) {
            const QImage image = fixtures::renderWidget(mark, ratio);
            const std::string name = describe(c.color) + " at " + std::to_string(ratio) + "x";
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {20, 20}), teal)) << name;
            // The dot is half of 40 across, so it spans 10 to 30 around the centre at 20. This
            // point is 8.5 from the centre; the one at x = 8 is 12 away and already outside.
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {11.5, 20}), teal)) << name;  // inside radius 10
            // No tile: beyond the dot is the window.
            EXPECT_EQ(fixtures::pixelAt(image, {8, 20}), background(mark)) << name;
            EXPECT_EQ(fixtures::pixelAt(image, {2, 20}), background(mark)) << name;
        }
    }
}

TEST_F(BrainMarkTest, AColourThatDoesNotParseIsForest) {
    // Several of these are a valid colour with something added, and must still be refused. The
    // explicit length of 8 keeps the NUL in the string; built from the bare literal, the string
    // would end before it, and "#2A9D8F" would then be valid.
    const std::string bad[] = {
        "",       "forest",   "#2A9D8F\n", "#2A9D8F\r\n", std::string("#2A9\0D8F", 8), std::string("#2A9D8F\0", 8),
        "#12345", "#1234567", "rgb(1,2,3)"};
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        // Forest differs between the appearances, so the fallback is compared with the value of
        // the current one. The numbers are written out here, independent of the palette's
        // constants.
        const QColor forest = colorFromHex(appearance == Appearance::dark ? 0x8FCBB3 : 0x173E32);
        for (const std::string& color : bad) {
            BrainMark dot(color, std::nullopt, side, TextStyle::body);
            dot.resize(dot.sizeHint());
            EXPECT_EQ(fixtures::pixelAt(fixtures::renderWidget(dot, 1), {20, 20}), forest) << describe(color);
            // The tile takes forest too.
            BrainMark tile(color, "triforce", side, TextStyle::body);
            tile.resize(tile.sizeHint());
            // The point (4, 20) lies past the 1-point edge and left of the mark, so it shows the
            // bare tile. A difference of 2 is allowed because blending rounds.
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(fixtures::renderWidget(tile, 1), {4, 20}),
                                            tileOver(forest, appearance, background(tile)), 2))
                << describe(color);
        }
    }
}

TEST_F(BrainMarkTest, TheTileAndItsEdgeShowTheirOpacitiesOverTheWindow) {
    struct Case {
        Appearance appearance;
        double tile;
        double edge;
    };
    // The opacities are literals rather than calls to the functions the mark uses, so a change to
    // those values fails here.
    for (const Case& c : {Case{Appearance::light, 0.3, 0.55}, Case{Appearance::dark, 0.55, 0.85}}) {
        useAppearance(c.appearance);
        for (const char* emoji : {"triforce", "code", "🧠"}) {
            BrainMark mark("#2A9D8F", emoji, side, TextStyle::body);
            mark.resize(mark.sizeHint());
            const QColor window = background(mark);
            const QColor tile = fixtures::composite(fixtures::translucent(teal, c.tile), window);
            // The edge lies on the tile, not directly on the window, so it is blended over the
            // tile's result. In light over white, red goes from 255 to about 191 for the tile,
            // then 0.55 × 42 + 0.45 × 191 gives about 109.
            const QColor edge = fixtures::composite(fixtures::translucent(teal, c.edge), tile);
            for (const int ratio : {1, 2}) {
                const QImage image = fixtures::renderWidget(mark, ratio);
                const std::string name = std::string(emoji) + " at " + std::to_string(ratio) + "x";
                // Interior, clear of the mark.
                EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {4, 20}), tile, 2)) << name;
                // The 1-point edge along the inside of each straight side.
                for (const QPointF edgePoint : {QPointF(0.5, 20), QPointF(39.5, 20), QPointF(20, 0.5)}) {
                    // The edge covers the outermost point of the 40-point tile, so 0.5 and 39.5
                    // are the middle of it.
                    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, edgePoint), edge, 2))
                        << name << " edge at " << edgePoint.x() << "," << edgePoint.y() << ": "
                        << fixtures::pixelAt(image, edgePoint).name().toStdString();
                }
                // Just inside the edge the tile is plain again; the rounded
                // corner leaves the window.
                EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {1.5, 20}), tile, 2)) << name;
                EXPECT_EQ(fixtures::pixelAt(image, {0.5, 0.5}), window) << name;
            }
        }
    }
}

TEST_F(BrainMarkTest, OnlyTheExactWordsDrawTheirMarks) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        // In light the mark keeps the brain's colour; in dark it is made clearly lighter. The
        // counts below look for this colour, not for plain teal.
        const QColor markColor = brainMarkColor(teal, appearance);
        if (appearance == Appearance::dark) {
            EXPECT_GT(markColor.lightnessF(), teal.lightnessF() + 0.1);
        } else {
            EXPECT_EQ(markColor, teal);
        }
        struct Case {
            const char* emoji;
            bool drawnMark;
        };
        // The words match only as they stand: another case or a single space before or after makes
        // the value ordinary text, drawn as letters.
        for (const Case& c : {Case{"code", true}, Case{"triforce", true}, Case{"Code", false}, Case{" code", false},
                              Case{"code ", false}, Case{"Triforce", false}, Case{"CODE", false}}) {
            BrainMark mark("#2A9D8F", c.emoji, side, TextStyle::body);
            mark.resize(mark.sizeHint());
            const QImage image = fixtures::renderWidget(mark, 2);
            const QColor tile = tileOver(teal, appearance, background(mark));
            const std::string name = std::string(appearance == Appearance::dark ? "dark " : "light ") + c.emoji;
            // The drawn marks are solid lines in the mark colour; anything
            // else is the text greyed and blended, never that colour.
            if (c.drawnMark) {
                // The two limits, more than 20 here and fewer than 10 for text, leave a gap, so a
                // few pixels that happen to match cannot turn one result into the other.
                EXPECT_GT(pixelsLike(image, markColor, 3), 20) << name;
            } else {
                EXPECT_LT(pixelsLike(image, markColor, 3), 10) << name;
                // The text itself is there: black (light) or white (dark) ink.
                const QColor ink = appearance == Appearance::dark ? QColor(Qt::white) : QColor(Qt::black);
                // The wide tolerance of 40 is needed because the ink is blended and need not reach
                // pure black or white.
                EXPECT_GT(pixelsLike(image, ink, 40), 5) << name;
            }
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {4, 20}), tile, 2)) << name;
        }
    }
}

TEST_F(BrainMarkTest, AnEmojiTakesTheTilesHue) {
    // A red apple on a teal tile: greyed and blended, no pixel turns red.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        BrainMark mark("#2A9D8F", "🍎", side, TextStyle::body);
        mark.resize(mark.sizeHint());
        const QImage image = fixtures::renderWidget(mark, 2);
        const QColor tile = tileOver(teal, appearance, background(mark));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Teal has far less red (42) than green (157), and blending it with greys keeps
                // red at or below green. A pixel of the apple in its own red would break this; the
                // 2 allows for rounding.
                EXPECT_LE(pixel.red(), pixel.green() + 2) << x << "," << y;
                inked += !fixtures::sameColor(pixel, tile, 24);
            }
        }
        // The apple is drawn (the colour font is installed), not just the tile.
        EXPECT_GT(inked, 200) << (appearance == Appearance::dark ? "dark" : "light");
    }
}

TEST_F(BrainMarkTest, AnyTextDrawsOnThePlainTile) {
    std::string thousand;
    // One family is a single visible character made of four emoji and three joiners, 25 bytes in
    // UTF-8, so the whole string is 25,000 bytes in a tile that has room for very little.
    for (int i = 0; i < 1000; ++i) thousand += "👩‍👩‍👧‍👦";
    const std::string values[] = {"👩‍👩‍👧‍👦",
                                  "🇫🇷🇩🇪",
                                  thousand,
                                  "plain text",
                                  "שלום עולם",
                                  "\u0301",
                                  "a\u0301\u0301\u0301",
                                  "\u200F\u202E",
                                  std::string("\0", 1),
                                  "\n\n"};
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        for (const std::string& value : values) {
            // What the text looks like is not checked, only that the corner and the edge around it
            // stay intact for long, right-to-left, combining and control characters.
            BrainMark mark("#2A9D8F", value, side, TextStyle::body);
            mark.resize(mark.sizeHint());
            const QImage image = fixtures::renderWidget(mark, 2);
            const QColor window = background(mark);
            const QColor edge = fixtures::composite(fixtures::translucent(teal, brainEdgeOpacity(appearance)),
                                                    tileOver(teal, appearance, window));
            // The size is in bytes. A single family has 25 and stays under the limit, so only the
            // repeated string is replaced by a short name.
            const std::string name = value.size() > 40 ? "a thousand families" : describe(value);
            EXPECT_EQ(fixtures::pixelAt(image, {0.5, 0.5}), window) << name;
            // The middle of the top edge and, next, of the bottom edge: the places that text too
            // tall for the tile would paint over.
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {20, 0.5}), edge, 2)) << name;
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {20, 39.5}), edge, 2)) << name;
        }
    }
}

TEST_F(BrainMarkTest, TheSizeFollowsItsTextStyleAndTheApplicationFont) {
    BrainMark body("#2A9D8F", std::nullopt, 16, TextStyle::body);
    BrainMark footnote("#2A9D8F", std::nullopt, 16, TextStyle::footnote);
    EXPECT_EQ(body.sizeHint(), QSize(16, 16));
    EXPECT_EQ(footnote.sizeHint(), QSize(16, 16));  // both at their nominal sizes

    const QFont original = QApplication::font();
    QFont larger = original;
    // Twice the size at which the marks have their nominal 16, so both are expected at 32. The
    // footnote mark grows by the same factor, although its text style is a different one.
    larger.setPixelSize(26);
    QApplication::setFont(larger);
    // Lets anything queued by the font change be handled before the sizes are read.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(body.scaledSize(), 32);
    EXPECT_EQ(footnote.sizeHint(), QSize(32, 32));
    // The application font is shared by the whole process, so it has to be put back. The checks in
    // between are EXPECTs, which let the test run on to this line even when they fail.
    QApplication::setFont(original);
    QCoreApplication::processEvents();
    EXPECT_EQ(body.sizeHint(), QSize(16, 16));
}

TEST_F(BrainMarkTest, ItRedrawsWhenTheAppearanceChanges) {
    // A colour that does not parse falls back to forest, which has a light and a dark value, so
    // the centre pixel tells the two appearances apart.
    BrainMark mark("not a colour", std::nullopt, side, TextStyle::body);
    mark.resize(mark.sizeHint());
    ASSERT_TRUE(fixtures::showAndWait(mark));
    // Grabs the shown widget repeatedly until the centre has the colour or the wait runs out,
    // since the repaint comes later through the event loop. The result is false on a timeout.
    const auto shows = [&mark](unsigned hex) {
        return QTest::qWaitFor([&] {
            return fixtures::pixelAt(fixtures::grabShown(mark), {20, 20}) == colorFromHex(hex);
        });
    };
    EXPECT_TRUE(shows(0x173E32));
    useAppearance(Appearance::dark);
    EXPECT_TRUE(shows(0x8FCBB3));
    useAppearance(Appearance::light);
    EXPECT_TRUE(shows(0x173E32));
}

TEST_F(BrainMarkTest, SizesOutsideReasonAreClampedBeforeUse) {
    // Not a number compares false with everything, so it passes the range checks below only if it
    // has been replaced by a real number before use.
    const double sizes[] = {std::numeric_limits<double>::quiet_NaN(), -5,    -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity(),  1e300, 1e6};
    for (const double size : sizes) {
        for (const char* emoji : {"", "🧠"}) {
            BrainMark mark("#2A9D8F", emoji, size, TextStyle::body);
            EXPECT_GE(mark.scaledSize(), 0) << size;
            EXPECT_LE(mark.scaledSize(), maxBrainMarkSize) << size;
            const QSize hint = mark.sizeHint();
            EXPECT_TRUE(hint.width() >= 0 && hint.width() <= maxBrainMarkSize) << size;
            mark.resize(hint);
            // Sizes clamped to zero leave nothing to render. The others are drawn, so that the
            // clamped size is also tried in painting; the largest is 256 points, or 512 pixels at
            // this ratio.
            if (!hint.isEmpty()) (void)fixtures::renderWidget(mark, 2);
        }
    }
    // The exact ends of the range: a huge size becomes 256 and a negative one 0.
    EXPECT_EQ(BrainMark("#2A9D8F", std::nullopt, 1e300, TextStyle::body).sizeHint(), QSize(256, 256));
    EXPECT_EQ(BrainMark("#2A9D8F", std::nullopt, -1, TextStyle::body).sizeHint(), QSize(0, 0));
}

TEST_F(BrainMarkTest, MadeFromABrainItTakesItsColourAndEmoji) {
    Brain brain = Brain::personal("b1", "Work", "#2A9D8F", std::string("🧠"), std::nullopt, 0);
    EXPECT_EQ(BrainMark(brain, 16, TextStyle::body).look().emoji, QStringLiteral("🧠"));
    EXPECT_EQ(BrainMark(brain, 16, TextStyle::body).look().color, teal);
    // The brain is changed between the checks and a new mark is made each time, so each look
    // reflects the brain as it was when that mark was built.
    brain.emoji = "";
    EXPECT_TRUE(BrainMark(brain, 16, TextStyle::body).look().emoji.isEmpty());
    brain.color = "teal";
    // The look keeps "no colour" rather than storing forest, which leaves the choice between its
    // light and dark value to the drawing.
    EXPECT_FALSE(BrainMark(brain, 16, TextStyle::body).look().color.has_value());
}

TEST_F(BrainMarkTest, FinishedTilesAreCachedByEverythingTheyShow) {
    const BrainMarkLook look = BrainMarkLook::of("#2A9D8F", std::string_view("🧠"));
    const QPixmap first = brainTilePixmap(look, 20, Appearance::light, 1);
    // Null pixmaps all have the cache key 0, so without this check the equality below could hold
    // with nothing drawn.
    ASSERT_FALSE(first.isNull());
    // Equal keys mean that both pixmaps share the same contents, so the second call got the stored
    // tile. Each comparison that follows changes a single input (appearance, last digit of the
    // colour, emoji, size, ratio), and leaving any of them out of the cache's key would return a
    // tile made for another look.
    EXPECT_EQ(brainTilePixmap(look, 20, Appearance::light, 1).cacheKey(), first.cacheKey());
    EXPECT_NE(brainTilePixmap(look, 20, Appearance::dark, 1).cacheKey(), first.cacheKey());
    EXPECT_NE(
        brainTilePixmap(BrainMarkLook::of("#2A9D8E", std::string_view("🧠")), 20, Appearance::light, 1).cacheKey(),
        first.cacheKey());
    EXPECT_NE(
        brainTilePixmap(BrainMarkLook::of("#2A9D8F", std::string_view("🧩")), 20, Appearance::light, 1).cacheKey(),
        first.cacheKey());
    EXPECT_NE(brainTilePixmap(look, 21, Appearance::light, 1).cacheKey(), first.cacheKey());
    const QPixmap sharp = brainTilePixmap(look, 20, Appearance::light, 2);
    EXPECT_NE(sharp.cacheKey(), first.cacheKey());
    // A pixmap's size is in pixels: 20 points at ratio 2 are 40. The ratio it carries makes it
    // draw at 20 points again.
    EXPECT_EQ(sharp.size(), QSize(40, 40));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2);
    // A dot has no tile.
    EXPECT_TRUE(brainTilePixmap(BrainMarkLook::of("#2A9D8F", std::nullopt), 20, Appearance::light, 1).isNull());
}

TEST_F(BrainMarkTest, MarksAndTheGlyphAreHiddenFromAssistiveTechnology) {
    BrainMark dot("#2A9D8F", std::nullopt, 16, TextStyle::body);
    BrainMark tile("#2A9D8F", "🧠", 16, TextStyle::body);
    BrainGlyph glyph;
    for (QWidget* widget : std::vector<QWidget*>{&dot, &tile, &glyph}) {
        EXPECT_TRUE(fixtures::readAccessible(*widget).state.invisible);
    }
}

TEST_F(BrainMarkTest, TheGlyphIsTheBrainSymbolInForest) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        BrainGlyph glyph;
        glyph.resize(glyph.sizeHint());
        const QImage image = fixtures::renderWidget(glyph, 2);
        // Blended pixels at the symbol's outline do not match forest, so only a small number of
        // solid ones is required.
        EXPECT_GT(pixelsLike(image, swatchColor(VevuPalette::forest, appearance), 2), 10);
        // Nothing else is drawn in any other hue than forest over the window.
        EXPECT_EQ(pixelsLike(image, colorFromHex(0xFF0000), 120), 0);
    }
}

TEST(TriforceTest, ThreeTrianglesAsTheTableGives) {
    // Spans x from 10 to 50 and y from 20 to 50, with unequal sides and an offset, so swapped axes
    // or a forgotten origin would give wrong points. The top corner is at the middle, x = 30, and
    // the triangles meet at half height, y = 35.
    const QRectF rect(10, 20, 40, 30);
    const QPainterPath path = Triforce::path(rect);
    // Each triangle: a move to its first point, lines to the next two, and
    // the line that closes it back to the first.
    const std::vector<QPointF> points{
        {30, 20}, {40, 35}, {20, 35}, {30, 20},  // top
        {20, 35}, {30, 50}, {10, 50}, {20, 35},  // lower left
        {40, 35}, {50, 50}, {30, 50}, {40, 35},  // lower right
    };
    // Three triangles of four elements each make 12. The order of the points is part of the check,
    // not just the shape.
    ASSERT_EQ(path.elementCount(), static_cast<int>(points.size()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        // Elements 0, 4 and 8 start a triangle; the others are lines.
        EXPECT_EQ(element.type, i % 4 == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement) << i;
        EXPECT_EQ(QPointF(element), points[static_cast<std::size_t>(i)]) << i;
    }
    // Filled, the triangles cover half the rectangle.
    EXPECT_TRUE(path.contains(QPointF(30, 30)));
    // This point lies in the inverted triangle between (20, 35), (40, 35) and (30, 50), which none
    // of the three covers.
    EXPECT_FALSE(path.contains(QPointF(30, 40)));  // the hollow middle
    EXPECT_FALSE(path.contains(QPointF(12, 22)));
}
