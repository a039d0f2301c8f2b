#include "kit/VevuCard.hpp"

#include <QLayout>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include "kit/ColorFill.hpp"
#include "kit/Colors.hpp"
#include "kit/VevuMetrics.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using fixtures::pixelAt;
using fixtures::sameColor;

namespace {

class VevuCardTest : public fixtures::WidgetTest {};

constexpr int cardWidth = 120;
constexpr int cardHeight = 80;

// A card on a plain background of a known colour, with content of its own
// size.
struct CardOnPage {
    QWidget page;
    VevuCard* card;
    QWidget* content;

    explicit CardOnPage(int padding) : card(new VevuCard(padding, &page)), content(new QWidget) {
        page.resize(cardWidth + 20, cardHeight + 20);
        page.setAutoFillBackground(true);
        card->setContent(content);
        card->setGeometry(10, 10, cardWidth, cardHeight);
    }

    [[nodiscard]] QColor pageColour() const { return page.palette().color(QPalette::Window); }
};

// Paints its whole rectangle in one colour.
class Solid : public QWidget {
public:
    explicit Solid(QColor color) : color_(color) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

}  // namespace

TEST(VevuMetrics, CardRadiusIsSixteen) { EXPECT_EQ(VevuMetrics::cardRadius, 16); }

TEST_F(VevuCardTest, SurfaceBorderAndCornerPixels) {
    struct Case {
        Appearance appearance;
        QColor surface;
    };
    const Case cases[] = {{Appearance::light, QColor(0xFF, 0xFD, 0xF7)}, {Appearance::dark, QColor(0x1C, 0x20, 0x26)}};
    for (const Case& c : cases) {
        useAppearance(c.appearance);
        CardOnPage shown(12);
        QColor border = roleColor(ColorRole::primary, c.appearance);
        border.setAlphaF(border.alphaF() * 0.08F);
        const QColor borderOnSurface = fixtures::composite(border, c.surface);
        ASSERT_NE(borderOnSurface, c.surface);
        for (const int ratio : {1, 2}) {
            const std::string name =
                std::string(c.appearance == Appearance::dark ? "dark" : "light") + " @" + std::to_string(ratio);
            const QImage image = fixtures::renderWidget(shown.page, ratio);
            const auto at = [&](qreal x, qreal y) { return pixelAt(image, QPointF(10 + x, 10 + y)); };
            // Inside: the surface, also right next to the border.
            EXPECT_EQ(at(cardWidth / 2.0, cardHeight / 2.0), c.surface) << name;
            EXPECT_EQ(at(cardWidth / 2.0, 1.25), c.surface) << name;
            EXPECT_EQ(at(1.25, cardHeight / 2.0), c.surface) << name;
            // The border: the outermost pixel row and column of each straight
            // edge, inside the shape.
            for (const QPointF edge : {QPointF(cardWidth / 2.0, 0.25), QPointF(cardWidth / 2.0, cardHeight - 0.25),
                                       QPointF(0.25, cardHeight / 2.0), QPointF(cardWidth - 0.25, cardHeight / 2.0)}) {
                EXPECT_TRUE(sameColor(at(edge.x(), edge.y()), borderOnSurface, 2))
                    << name << " border at " << edge.x() << "," << edge.y();
            }
            // Outside the rounded corners the page is untouched.
            for (const QPointF corner :
                 {QPointF(0.5, 0.5), QPointF(cardWidth - 0.5, 0.5), QPointF(0.5, cardHeight - 0.5),
                  QPointF(cardWidth - 0.5, cardHeight - 0.5), QPointF(2.5, 2.5)}) {
                EXPECT_EQ(at(corner.x(), corner.y()), shown.pageColour()) << name << " corner " << corner.x();
            }
            // Just inside the corner's arc, on its diagonal, the surface.
            EXPECT_EQ(at(8, 8), c.surface) << name;
            // Beyond the card, the page.
            EXPECT_EQ(pixelAt(image, QPointF(5, 50)), shown.pageColour()) << name;
        }
    }
}

TEST_F(VevuCardTest, ContentIsInsetByThePaddingOnAllSides) {
    for (const int padding : {0, 10, 12, 14, 18}) {
        CardOnPage shown(padding);
        shown.card->layout()->activate();
        EXPECT_EQ(shown.content->geometry(),
                  QRect(0, 0, cardWidth, cardHeight).adjusted(padding, padding, -padding, -padding))
            << padding;
        EXPECT_EQ(shown.card->padding(), padding);
    }
    CardOnPage negative(-4);
    EXPECT_EQ(negative.card->padding(), 0);
}

TEST_F(VevuCardTest, TheCardAsksForItsContentsSizeAndPadding) {
    VevuCard card(14);
    auto* content = new QWidget;
    content->setFixedSize(100, 40);
    card.setContent(content);
    EXPECT_EQ(card.sizeHint(), QSize(128, 68));
    card.setPadding(0);
    EXPECT_EQ(card.sizeHint(), QSize(100, 40));
}

TEST_F(VevuCardTest, ContentIsNotClippedToTheRoundedShape) {
    const QColor red(0xE0, 0x20, 0x20);
    CardOnPage shown(0);
    shown.card->setContent(new Solid(red));
    shown.card->layout()->activate();
    const QImage image = fixtures::renderWidget(shown.page, 1);
    // With no padding the content is flush with the card, corners included.
    for (const QPointF point : {QPointF(10.5, 10.5), QPointF(10 + cardWidth - 0.5, 10 + cardHeight - 0.5),
                                QPointF(10 + cardWidth / 2.0, 10.5)}) {
        EXPECT_EQ(pixelAt(image, point), red) << point.x() << "," << point.y();
    }
}

TEST_F(VevuCardTest, NewContentReplacesAndDeletesTheOld) {
    VevuCard card(10);
    QPointer<QWidget> first = new QWidget;
    card.setContent(first);
    auto* second = new QWidget;
    card.setContent(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(card.content(), second);
    EXPECT_EQ(second->parentWidget(), &card);
    // Content deleted by someone else is gone from the card too.
    delete second;
    EXPECT_EQ(card.content(), nullptr);
    card.setContent(new QWidget);
    card.setContent(nullptr);
    EXPECT_EQ(card.content(), nullptr);
    EXPECT_TRUE(card.findChildren<QWidget*>().isEmpty());
}
