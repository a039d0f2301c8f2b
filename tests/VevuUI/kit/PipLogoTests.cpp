#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kit/PipShapes.hpp"
#include "kit/VevuLogo.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

// A path element in grid units, read back from a path drawn into the grid's
// own 68 by 78 rectangle.
struct Element {
    QPainterPath::ElementType type;
    qreal x;
    qreal y;
};

constexpr auto M = QPainterPath::MoveToElement;
constexpr auto L = QPainterPath::LineToElement;
constexpr auto C = QPainterPath::CurveToElement;
constexpr auto D = QPainterPath::CurveToDataElement;

// A quadratic curve from p0 via c to p as Qt stores it: a cubic with control
// points 2/3 of the way to c.
std::vector<Element> quad(QPointF p0, QPointF c, QPointF p) {
    const QPointF c1 = p0 + 2.0 / 3.0 * (c - p0);
    const QPointF c2 = p + 2.0 / 3.0 * (c - p);
    return {{C, c1.x(), c1.y()}, {D, c2.x(), c2.y()}, {D, p.x(), p.y()}};
}

std::vector<Element> elements(const QPainterPath& path) {
    std::vector<Element> result;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        result.push_back({e.type, e.x, e.y});
    }
    return result;
}

std::vector<Element> joined(std::initializer_list<std::vector<Element>> parts) {
    std::vector<Element> result;
    for (const auto& part : parts) result.insert(result.end(), part.begin(), part.end());
    return result;
}

void expectElements(const QPainterPath& path, const std::vector<Element>& expected, const char* name) {
    const std::vector<Element> actual = elements(path);
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].type, expected[i].type) << name << " element " << i;
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << name << " element " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << name << " element " << i;
    }
}

const QRectF grid(0, 0, 68, 78);

}  // namespace

TEST(PipShapesTest, OpenAndClosedShapesFollowTheGrid) {
    expectElements(PipTuft().path(grid), joined({{{M, 34, 18}}, quad({34, 18}, {35, 10}, {41, 7})}), "tuft");
    const std::vector<Element> sides =
        joined({{{L, 14, 50}}, quad({14, 50}, {14, 18}, {34, 18}), quad({34, 18}, {54, 18}, {54, 50})});
    expectElements(PipBodyOutline().path(grid), joined({{{M, 14, 60}}, sides, {{L, 54, 60}}}), "outline");
    // Closing adds a line back to the start.
    expectElements(PipBody{true}.path(grid), joined({{{M, 14, 60}}, sides, {{L, 54, 60}, {L, 14, 60}}}),
                   "extended body");
    expectElements(PipZ().path(grid), {{M, 52, 8}, {L, 59, 8}, {L, 52, 15}, {L, 59, 15}}, "z");
    expectElements(
        PipClosedEyes().path(grid),
        joined(
            {{{M, 24, 36}}, quad({24, 36}, {27, 39.5}, {30, 36}), {{M, 38, 36}}, quad({38, 36}, {41, 39.5}, {44, 36})}),
        "closed eyes");
    expectElements(PipPocket().path(grid),
                   joined({{{M, 6, 46}, {L, 62, 46}, {L, 62, 56}},
                           quad({62, 56}, {62, 73}, {34, 73}),
                           quad({34, 73}, {6, 73}, {6, 56}),
                           {{L, 6, 46}}}),
                   "pocket");
}

TEST(PipShapesTest, BodyWithoutExtensionStartsWithAZeroLengthLineAndEndsAtFifty) {
    const QPainterPath body = PipBody{false}.path(grid);
    const std::vector<Element> e = elements(body);
    ASSERT_GE(e.size(), 3U);
    EXPECT_EQ(QPointF(e[0].x, e[0].y), QPointF(e[1].x, e[1].y));
    EXPECT_EQ(e[1].type, L);
    EXPECT_NEAR(body.boundingRect().bottom(), 50, 1e-9);
    EXPECT_EQ(e.back().type, L);
    EXPECT_EQ(QPointF(e.back().x, e.back().y), QPointF(14, 50)) << "closed";
}

TEST(PipShapesTest, EllipsesSitInTheirBoxesAndScaleEachAxisApart) {
    // Eyes: radius about (27, 35) and (41, 35); hands: the boxes of the table.
    EXPECT_EQ(PipEyes{3.2}.path(grid).boundingRect(), QRectF(QPointF(23.8, 31.8), QPointF(44.2, 38.2)));
    EXPECT_EQ(PipHands().path(grid).boundingRect(), QRectF(QPointF(11.5, 41.8), QPointF(56.5, 50.2)));
    // Twice as wide: x doubles, y stays; offset by the rectangle's origin.
    const QRectF wide(10, 20, 136, 78);
    EXPECT_EQ(PipHands().path(wide).boundingRect(), QRectF(QPointF(33, 61.8), QPointF(123, 70.2)));
}

TEST(PipShapesTest, FittingKeepsTheGridProportionCentred) {
    EXPECT_EQ(pipFitted(QRectF(0, 0, 78, 78)), QRectF(5, 0, 68, 78));
    EXPECT_EQ(pipFitted(QRectF(0, 0, 68, 200)), QRectF(0, 61, 68, 78));
    EXPECT_TRUE(pipFitted(QRectF(0, 0, 0, 10)).isEmpty());
    for (const qreal side : {0.0, -3.0, std::numeric_limits<qreal>::quiet_NaN()}) EXPECT_EQ(heldPipSide(side), 0);
    EXPECT_EQ(heldPipSide(std::numeric_limits<qreal>::infinity()), maxPipSide);
}

class VevuLogoTest : public fixtures::WidgetTest {};

TEST_F(VevuLogoTest, MonoPunchesTheEyesAndARingRoundThePocketThroughToTheBackground) {
    const QColor ground(40, 120, 200);
    QWidget panel;
    panel.setFixedSize(78, 78);
    panel.setAutoFillBackground(true);
    QPalette colours = panel.palette();
    colours.setColor(QPalette::Window, ground);
    colours.setColor(QPalette::WindowText, Qt::white);
    panel.setPalette(colours);
    auto* logo = new VevuLogo(VevuLogo::Style::mono, 78, &panel);
    logo->setGeometry(0, 0, 78, 78);
    for (const int ratio : {1, 2}) {
        const QImage image = fixtures::renderWidget(panel, ratio);
        // The grid is 68 wide, so x is offset by 5.
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {5 + 27, 35}), ground, 2)) << "left eye";
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {5 + 41, 35}), ground, 2)) << "right eye";
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {5 + 34, 30}), Qt::white, 2)) << "body";
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {5 + 34, 60}), Qt::white, 2)) << "pocket";
        // The pocket's upper edge at y 46 is ringed by 2 units of background
        // either side, between the body above and the pocket below.
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {5 + 34, 45.5}), ground, 2)) << "ring";
    }
}

TEST_F(VevuLogoTest, PrimaryTuftHasAForestEdgeUnderItsCream) {
    VevuLogo logo(VevuLogo::Style::primary, 78);
    logo.setFixedSize(78, 78);
    const QImage image = fixtures::renderWidget(logo, 1);
    // Along the tuft's normal at its end (41, 7): the curve leaves (35, 10)
    // towards (41, 7), so the normal points (1, 2)/sqrt(5). The cream line is
    // 3.6 wide, the forest one 8: at 2.8 units off the centre only forest.
    const QPointF end(5 + 41, 7);
    const QPointF normal = QPointF(1, 2) / std::sqrt(5.0);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, end - 0.5 * QPointF(2, -1) / std::sqrt(5.0)),
                                    PipColors::cream, 40));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, end + 3 * normal), PipColors::forest, 40));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, end - 3 * normal), PipColors::forest, 40));
}

TEST_F(VevuLogoTest, AppIconRaisesItsLogoByAHundredthOfItsSide) {
    EXPECT_EQ(VevuAppIcon::logoFrame(QRectF(0, 0, 100, 100)), QRectF(11, 10, 78, 78));
    VevuAppIcon icon(100);
    icon.setFixedSize(100, 100);
    EXPECT_EQ(fixtures::readAccessible(icon).name, QStringLiteral("Vevu"));
    const QImage image = fixtures::renderWidget(icon, 2);
    // The pocket's bottom is at grid y 73, 10 + 73 = 83: accent above it,
    // forest ground below.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {50, 82.2}), PipColors::accent, 2));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {50, 83.8}), PipColors::forest, 2));
    // The corners are rounded away.
    EXPECT_FALSE(fixtures::sameColor(fixtures::pixelAt(image, {0.5, 0.5}), PipColors::forest, 40));
}

TEST_F(VevuLogoTest, OddSizesDrawNothingOrStayBounded) {
    for (const qreal size : {0.0, -5.0, std::numeric_limits<qreal>::quiet_NaN()}) {
        VevuLogo logo(VevuLogo::Style::mono, size);
        EXPECT_EQ(logo.sizeHint(), QSize(0, 0));
        logo.resize(20, 20);
        QWidget blank;
        blank.resize(20, 20);
        EXPECT_EQ(fixtures::renderWidget(logo, 2), fixtures::renderWidget(blank, 2));
    }
    const VevuLogo huge(VevuLogo::Style::mono, 1e12);
    EXPECT_EQ(huge.sizeHint(), QSize(2048, 2048));
    const VevuAppIcon icon(std::numeric_limits<qreal>::infinity());
    EXPECT_EQ(icon.sizeHint(), QSize(2048, 2048));
}
