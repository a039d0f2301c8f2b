/*
 * Renders the legend, rule, note and tile widgets to images and compares sampled pixels with
 * palette colours, and also reads the names and values that assistive technology gets. Layout
 * checks put one widget in a Page, show it and sample the rendered page; rules and notes are
 * rendered on their own. Thin symbols and letters are antialiased, so strongestInk first finds the
 * pixel farthest from the background, and drawnIn or sameColor then judges that pixel. Backgrounds
 * have to be opaque and known for this to work, which is why auto-fill is switched on before
 * rendering.
 */
#include <QAccessible>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "forms/FieldTile.hpp"
#include "forms/Rule.hpp"
#include "forms/SecretNote.hpp"
#include "forms/SecretsLegend.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/VevuPalette.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using fixtures::pixelAt;
using fixtures::sameColor;

namespace {

class SecretsTest : public fixtures::WidgetTest {};

// A page of a known colour holding one widget in a column of a fixed width.
struct Page {
    // Must stay declared before the column: members are built in declaration order, and the layout
    // is constructed on the page's address.
    QWidget page;
    QVBoxLayout* column;

    // The layout makes the content a child of the page, which deletes it, so content has to come
    // from new and must not be used after the Page is gone.
    explicit Page(QWidget* content, int width = 420) : column(new QVBoxLayout(&page)) {
        page.setAutoFillBackground(true);
        column->setContentsMargins(0, 0, 0, 0);
        // Only a vertical alignment is given, so the content still spans the column's width while
        // keeping its own height; the stretch below takes the remaining height.
        column->addWidget(content, 0, Qt::AlignTop);
        column->addStretch(1);
        page.resize(width, 400);
        // A fatal ASSERT contains a return statement, which a constructor cannot use, so a page
        // that fails to show is reported and the test goes on.
        EXPECT_TRUE(fixtures::showAndWait(page));
    }

    [[nodiscard]] QColor colour() const { return page.palette().color(QPalette::Window); }
};

// The colour farthest from `background` inside an area: the strongest ink.
QColor strongestInk(const QImage& image, const QRect& area, const QColor& background) {
    // An empty area leaves this untouched, so the background itself comes back.
    QColor strongest = background;
    // Starting below zero lets the first pixel win even when it equals the background. Later
    // pixels must be strictly farther, so ties keep the earliest one.
    int farthest = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Sums the channel differences: on white, a pixel of (200, 255, 250) scores 55 + 0 + 5
            // = 60.
            const int distance = std::abs(pixel.red() - background.red()) +
                                 std::abs(pixel.green() - background.green()) +
                                 std::abs(pixel.blue() - background.blue());
            if (distance > farthest) {
                farthest = distance;
                strongest = pixel;
            }
        }
    }
    return strongest;
}

// Whether a pixel is `color` laid over `background` at some coverage of at
// least a half: the ink of a thin, antialiased symbol drawn in that colour.
bool drawnIn(const QColor& pixel, const QColor& color, const QColor& background) {
    // Each row holds pixel, colour and background for one channel. For colour (0, 100, 200) on
    // white, the spans are 255, 155 and 55, so red is widest. A pixel of (102, 162, 222) gives
    // coverage 153 / 255 = 0.6, and 0.6 also predicts green 162 and blue 222, so it passes.
    const int channels[3][3] = {{pixel.red(), color.red(), background.red()},
                                {pixel.green(), color.green(), background.green()},
                                {pixel.blue(), color.blue(), background.blue()}};
    int widest = 0;
    for (int c = 1; c < 3; ++c) {
        // The channel with the largest span gives the coverage, because a rounding error of one
        // level distorts the quotient least there.
        if (std::abs(channels[c][1] - channels[c][2]) > std::abs(channels[widest][1] - channels[widest][2])) widest = c;
    }
    const double span = channels[widest][1] - channels[widest][2];
    // The colour equals the background in every channel, so coverage cannot be computed and the
    // division below would be by zero.
    if (span == 0) return false;
    const double coverage = (channels[widest][0] - channels[widest][2]) / span;
    // The small excess over 1 allows for rounding in the rendered pixel.
    if (coverage < 0.5 || coverage > 1.01) return false;
    for (const auto& channel : channels) {
        const double mixed = channel[2] + coverage * (channel[1] - channel[2]);
        // One coverage has to explain all three channels within 3 levels; a pixel of another hue
        // may match the widest channel but fails here.
        if (std::abs(mixed - channel[0]) > 3) return false;
    }
    return true;
}

QColor withOpacity(QColor color, double opacity) {
    // Scales the alpha the colour already has instead of replacing it: alpha 0.8 at opacity 0.55
    // becomes 0.44.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QString accessibleValue(QWidget& widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible != nullptr ? accessible->text(QAccessible::Value) : QString();
}

TEST_F(SecretsTest, KindsHaveTheirSymbolsColoursAndWords) {
    struct Case {
        SecretKind kind;
        QString symbol;
        ColorRole color;
        QString title;
    };
    const Case cases[] = {
        {SecretKind::account, QStringLiteral("person.badge.key"), ColorRole::indigo, QStringLiteral("Account")},
        {SecretKind::vault, QStringLiteral("key.fill"), ColorRole::forest, QStringLiteral("Vault passphrase")},
        {SecretKind::recovery, QStringLiteral("lifepreserver"), ColorRole::amber, QStringLiteral("Recovery kit")},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(symbol(test.kind), test.symbol);
        // A matching name alone would not show that an icon can be found under it.
        EXPECT_TRUE(iconExists(symbol(test.kind))) << test.symbol.toStdString();
        EXPECT_EQ(color(test.kind), test.color);
        EXPECT_EQ(legendTitle(test.kind), test.title);
    }
}

TEST_F(SecretsTest, TheHighlightedRowIsDrawnAtFullOpacityAndTheOthersFaded) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        const QColor surface = roleColor(ColorRole::surface, appearance);
        // Each row's strongest symbol and title ink, by highlight.
        std::map<std::pair<SecretKind, SecretKind>, std::pair<QColor, QColor>> inks;
        // All nine combinations of highlight and row are measured before any comparison, because a
        // faded row is judged against the same row in another rendering, the one where it is
        // highlighted.
        for (const SecretKind highlight : allSecretKinds) {
            auto* legend = new SecretsLegend(highlight);
            Page page(legend);
            const QImage image = fixtures::renderWidget(page.page, 1);
            int previousTop = -1;
            for (const SecretKind kind : allSecretKinds) {
                // The row's geometry is relative to the legend, while the image covers the page,
                // so the legend's position is added.
                const QRect area = legend->row(kind).geometry().translated(legend->pos());
                EXPECT_GT(area.top(), previousTop);  // in the order account, vault, recovery
                previousTop = area.top();
                // The symbol is sampled in the first 24 pixels and the title from 36 on. The gap
                // between belongs to neither, so symbol ink cannot be taken for title ink.
                const QRect symbolColumn(area.left(), area.top(), 24, std::min(area.height(), 20));
                const QRect titleLine(area.left() + 36, area.top(), area.width() - 36, 12);
                inks[{highlight, kind}] = {strongestInk(image, symbolColumn, surface),
                                           strongestInk(image, titleLine, surface)};
            }
        }
        for (const SecretKind highlight : allSecretKinds) {
            for (const SecretKind kind : allSecretKinds) {
                const auto [symbolInk, titleInk] = inks[{highlight, kind}];
                const auto [fullSymbol, fullTitle] = inks[{kind, kind}];
                const std::string name =
                    std::to_string(static_cast<int>(highlight)) + " " + std::to_string(static_cast<int>(kind));
                // Here both entries are the same measurement, so comparing them would prove
                // nothing; the row is checked against the palette instead.
                if (kind == highlight) {
                    EXPECT_TRUE(drawnIn(symbolInk, roleColor(color(kind), appearance), surface)) << name;
                    EXPECT_TRUE(
                        sameColor(titleInk, fixtures::composite(roleColor(ColorRole::primary, appearance), surface), 3))
                        << name;
                    continue;
                }
                // The same drawing at 0.55 over the surface.
                const double faded = SecretsLegend::fadedOpacity;
                // Fading moves each pixel the same fraction towards the surface, so the strongest
                // pixel stays the strongest. At 0.55, a channel of 20 on a surface of 240 becomes
                // 11 + 108 = 119.
                EXPECT_TRUE(sameColor(symbolInk, fixtures::composite(withOpacity(fullSymbol, faded), surface), 3))
                    << name;
                EXPECT_TRUE(sameColor(titleInk, fixtures::composite(withOpacity(fullTitle, faded), surface), 3))
                    << name;
            }
        }
    }
}

TEST_F(SecretsTest, TheLegendFillsTheWidthOnTheSurface) {
    for (const int width : {260, 600}) {
        auto* legend = new SecretsLegend(SecretKind::vault);
        Page page(legend, width);
        EXPECT_EQ(legend->width(), width);
        const QImage image = fixtures::renderWidget(page.page, 1);
        const QColor surface = roleColor(ColorRole::surface, Appearance::light);
        // If page and surface looked alike, the corner check below could not tell a rounded corner
        // from a square one.
        ASSERT_FALSE(sameColor(page.colour(), surface, 2));
        const qreal middle = legend->height() / 2.0;
        // The page has no margins, so legend coordinates are also page coordinates. Four pixels
        // from either side lies inside the padding of 14, where no row draws.
        EXPECT_TRUE(sameColor(pixelAt(image, {width - 4.0, middle}), surface, 1)) << width;
        EXPECT_TRUE(sameColor(pixelAt(image, {4.0, middle}), surface, 1)) << width;
        // The rounded corner leaves the page showing.
        EXPECT_TRUE(sameColor(pixelAt(image, {0.5, 0.5}), page.colour(), 2)) << width;
        // Padding 14 on every side.
        EXPECT_EQ(legend->row(SecretKind::account).geometry().topLeft(), QPoint(14, 14));
        // QRect::bottom() is the last row of pixels inside the rectangle, one less than top plus
        // height, hence the added 1 before the padding.
        EXPECT_EQ(legend->row(SecretKind::recovery).geometry().bottom() + 1 + 14, legend->height());
    }
}

TEST_F(SecretsTest, EachLegendRowIsReadAsOneElement) {
    SecretsLegend legend(SecretKind::account);
    const QStringList expected{QStringLiteral("Account, Passkey or email link. Signs you in."),
                               QStringLiteral("Vault passphrase, Unlocks your thoughts on every device."),
                               QStringLiteral("Recovery kit, The backup if you forget the passphrase.")};
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&legend);
    ASSERT_NE(accessible, nullptr);
    // Fatal, because the loop below uses child(index) without a null check.
    ASSERT_EQ(accessible->childCount(), 3);
    for (int index = 0; index < 3; ++index) {
        QAccessibleInterface* row = accessible->child(index);
        EXPECT_EQ(row->text(QAccessible::Name), expected[index]);
        // The symbol and labels inside a row must not appear as elements of their own, or the row
        // would be read in pieces.
        EXPECT_EQ(row->childCount(), 0);
    }
}

TEST_F(SecretsTest, ARuleChangesSymbolColourAndValueTogether) {
    Rule rule(true, QStringLiteral("At least 12 characters"));
    // The rule is never shown or placed in a layout, so it has to be given a size before
    // rendering.
    rule.resize(rule.sizeHint());
    struct Case {
        bool met;
        QString symbol;
        ColorRole color;
        QString value;
    };
    // The rule starts as met, so the second and third cases are the real changes, one in each
    // direction.
    const Case cases[] = {
        {true, QStringLiteral("checkmark.circle.fill"), ColorRole::forest, QStringLiteral("Done")},
        {false, QStringLiteral("circle"), ColorRole::secondary, QStringLiteral("Not yet")},
        {true, QStringLiteral("checkmark.circle.fill"), ColorRole::forest, QStringLiteral("Done")},
    };
    for (const Case& test : cases) {
        rule.setMet(test.met);
        EXPECT_EQ(rule.icon(), test.symbol);
        EXPECT_EQ(rule.iconColor(), test.color);
        EXPECT_EQ(rule.textColor(), test.color);
        EXPECT_EQ(fixtures::readAccessible(rule).name, QStringLiteral("At least 12 characters"));
        EXPECT_EQ(accessibleValue(rule), test.value);
        rule.setAutoFillBackground(true);
        const QImage image = fixtures::renderWidget(rule, 1);
        const QColor background = rule.palette().color(QPalette::Window);
        const QColor ink = fixtures::composite(roleColor(test.color, Appearance::light), background);
        // A square as wide as the rule is high, at the left edge, takes in the symbol.
        const QRect symbol(0, 0, rule.height(), rule.height());
        EXPECT_TRUE(drawnIn(strongestInk(image, symbol, background), ink, background)) << test.met;
    }
}

TEST_F(SecretsTest, ASecretNoteShowsItsKindsSymbolAndSecondaryText) {
    for (const SecretKind kind : allSecretKinds) {
        SecretNote note(kind, QStringLiteral("Kept only on this computer."));
        EXPECT_EQ(note.icon(), symbol(kind));
        EXPECT_EQ(note.iconColor(), color(kind));
        EXPECT_EQ(note.textColor(), ColorRole::secondary);
        EXPECT_EQ(fixtures::readAccessible(note).name, QStringLiteral("Kept only on this computer."));
        note.setAutoFillBackground(true);
        note.resize(note.sizeHint());
        const QImage image = fixtures::renderWidget(note, 1);
        const QColor background = note.palette().color(QPalette::Window);
        const QColor ink = roleColor(color(kind), Appearance::light);
        // From here to the end of the loop body this name hides the symbol() function, so calls to
        // it must stay above.
        const QRect symbol(0, 0, note.height(), note.height());
        EXPECT_TRUE(drawnIn(strongestInk(image, symbol, background), ink, background)) << static_cast<int>(kind);
        // The text is the secondary foreground.
        const QRect text(note.height() + 2, 0, note.width() - note.height() - 2, note.height());
        EXPECT_TRUE(sameColor(strongestInk(image, text, background),
                              fixtures::composite(roleColor(ColorRole::secondary, Appearance::light), background), 3));
    }
    SecretNote note(SecretKind::account, QStringLiteral("x"));
    // Changing the kind of an existing note has to replace both symbol and colour, not just one of
    // them.
    note.setKind(SecretKind::recovery);
    EXPECT_EQ(note.icon(), QStringLiteral("lifepreserver"));
    EXPECT_EQ(note.iconColor(), ColorRole::amber);
}

TEST_F(SecretsTest, AFieldTileKeepsItsContentsWidthOnTheSurface) {
    auto* content = new QWidget;
    content->setFixedSize(100, 40);
    FieldTile* tile = fieldTile(content);
    Page page(tile, 500);
    EXPECT_EQ(tile->content(), content);
    // The padding of 14 counts on both sides: 14 + 100 + 14 = 128 wide and 14 + 40 + 14 = 68 high,
    // though the page offers 500.
    EXPECT_EQ(tile->size(), QSize(128, 68));
    EXPECT_EQ(content->geometry(), QRect(14, 14, 100, 40));
    const QImage image = fixtures::renderWidget(page.page, 1);
    const QColor surface = roleColor(ColorRole::surface, Appearance::light);
    const int left = tile->x();
    // At half height, 7 and 121 fall in the left and right padding beside the content, while 130
    // is just past the right edge at 128 and must show the page.
    EXPECT_TRUE(sameColor(pixelAt(image, {left + 7.0, 34.0}), surface, 1));
    EXPECT_TRUE(sameColor(pixelAt(image, {left + 121.0, 34.0}), surface, 1));
    EXPECT_TRUE(sameColor(pixelAt(image, {left + 130.0, 34.0}), page.colour(), 1));
    EXPECT_TRUE(sameColor(pixelAt(image, {left + 0.5, 0.5}), page.colour(), 2));
}

}  // namespace
