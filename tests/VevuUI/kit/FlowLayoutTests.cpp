/*
 * Exercises the wrapping of items into lines at two levels: the plain functions flow::measure and
 * flow::place, which work on sizes alone, and FlowLayout, which does the same with real widgets.
 * Measuring gives the space the items need at a width, placing gives their top-left corners, and
 * one test holds the two against each other over many random sizes. Expected values are worked out
 * by hand in tables or recomputed by a checker that walks the placed corners. The layout tests set
 * a geometry directly, or show the window and process events so that it lays itself out.
 */
#include "kit/FlowLayout.hpp"

#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "kit/FlowRules.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

using Sizes = std::vector<QSizeF>;
using Corners = std::vector<QPointF>;

// Checks a placing against the rules, without laying anything out again:
// lines fill from the left edge, neighbours sit one spacing apart on a
// shared top, a line breaks only before an item that would end more than
// half a pixel past the right edge (never before a line's first item), and
// each line starts one spacing below the tallest item of the line above.
void expectPlacedByTheRules(const Sizes& sizes, const QRectF& bounds, double spacing, const Corners& corners,
                            const std::string& name) {
    // The loop indexes corners by item. A failed ASSERT returns only from this helper, so the
    // calling test goes on.
    ASSERT_EQ(corners.size(), sizes.size()) << name;
    double lineTop = bounds.top();
    double lineHeight = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i == 0) {
            EXPECT_EQ(corners[i], bounds.topLeft()) << name;
        } else {
            // The pen starts from the corner that was actually placed, while the line's top is
            // tracked independently here.
            const double pen = corners[i - 1].x() + sizes[i - 1].width() + spacing;
            // A pen still at the left edge means nothing with any width stands on the line yet.
            // With bounds from 10 to 110 and no spacing, a first item of 50 puts the pen at 60: a
            // next one of 50.4 ends at 110.4 and stays, one of 50.6 ends at 110.6 and breaks.
            const bool breaks = pen > bounds.left() && pen + sizes[i].width() > bounds.right() + flow::placingTolerance;
            if (breaks) {
                lineTop += lineHeight + spacing;
                lineHeight = 0;
            }
            EXPECT_EQ(corners[i], QPointF(breaks ? bounds.left() : pen, lineTop))
                << name << " item " << i << (breaks ? " starts a line" : " follows on its line");
        }
        lineHeight = std::max(lineHeight, sizes[i].height());
    }
}

class FlowLayoutTest : public fixtures::WidgetTest {};

// A widget of a fixed size, as the layout's items.
QWidget* fixedBox(QSize size) {
    auto* box = new QWidget;
    box->setFixedSize(size);
    return box;
}

// A container with a flow layout of fixed-size boxes.
struct FlowOfBoxes {
    // Declared before the layout because the constructor hands its address on. It also owns the
    // boxes, so the pointers below are borrowed.
    QWidget container;
    FlowLayout* layout;
    std::vector<QWidget*> boxes;

    FlowOfBoxes(const std::vector<QSize>& sizes, double spacing) : layout(new FlowLayout(spacing, &container)) {
        layout->setContentsMargins(0, 0, 0, 0);
        for (const QSize size : sizes) {
            boxes.push_back(fixedBox(size));
            layout->addWidget(boxes.back());
        }
    }

    // Lays the boxes out at a width, as a parent layout would.
    void layOutAt(int width) {
        // Giving the layout its geometry places the boxes at once, without the container being
        // shown or an event processed.
        container.resize(width, layout->heightForWidth(width));
        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
    }

    [[nodiscard]] std::vector<QRect> geometries() const {
        std::vector<QRect> rects;
        for (const QWidget* box : boxes) rects.push_back(box->geometry());
        return rects;
    }
};

}  // namespace

TEST(FlowRules, Measuring) {
    // As a width this sets no limit, so the items stay on one line.
    constexpr double open = flow::openWidth;
    struct Case {
        const char* name;
        Sizes sizes;
        double width;
        double spacing;
        QSizeF measured;
    };
    // Spacing counts only between neighbours: 47 + 6 + 47 fills 100 exactly, while 47 + 6 + 48 is
    // 101 and breaks, giving 48 by 10 + 6 + 10. A line that sticks out is measured only up to the
    // width. Zero-size items still take spacing: at width 8 and spacing 2 the pen reaches 4, so
    // the item of 10 breaks; with no spacing the pen is still at the left edge and the item stays.
    const Case cases[] = {
        {"empty, open", {}, open, 8, {0, 0}},
        {"empty, a width", {}, 100, 8, {0, 0}},
        {"open: one line, no trailing spacing", {{30, 10}, {40, 12}, {50, 8}}, open, 6, {132, 12}},
        {"one item", {{30, 10}}, open, 6, {30, 10}},
        {"wide first item stays, width clamped", {{500, 20}}, 100, 6, {100, 20}},
        {"wide item after others takes its own line",
         {{30, 10}, {500, 20}, {30, 14}},
         100,
         6,
         {100, 10 + 6 + 20 + 6 + 14}},
        {"exactly full", {{47, 10}, {47, 10}}, 100, 6, {100, 10}},
        {"one pixel over breaks", {{47, 10}, {48, 10}}, 100, 6, {48, 26}},
        {"line height is the tallest", {{20, 10}, {20, 30}, {20, 12}, {60, 5}}, 80, 4, {68, 30 + 4 + 5}},
        {"a wide later line is clamped", {{20, 10}, {90, 5}}, 80, 4, {80, 10 + 4 + 5}},
        {"fractional: 0.4 past the edge breaks", {{50.2, 10}, {50.2, 10}}, 100, 0, {50.2, 20}},
        {"fractional: exactly at the edge", {{49.75, 10}, {50.25, 10}}, 100, 0, {100, 10}},
        {"fractional heights and spacing", {{10.5, 3.25}, {10.5, 7.5}}, 20, 1.5, {10.5, 3.25 + 1.5 + 7.5}},
        {"width 0: each item on a line", {{10, 5}, {10, 5}}, 0, 2, {0, 12}},
        {"negative width", {{10, 5}, {10, 5}}, -5, 2, {-5, 12}},
        {"a width of NaN is open", {{10, 5}, {10, 5}}, std::numeric_limits<double>::quiet_NaN(), 2, {22, 5}},
        {"10,000 pixels wide", {{10000, 20}, {10, 5}}, 300, 4, {300, 29}},
        {"zero-size items", {{0, 0}, {0, 0}, {10, 5}}, 8, 2, {8, 2 + 5}},
        {"zero-size first items, no spacing", {{0, 0}, {0, 0}, {10, 5}}, 8, 0, {8, 5}},
    };
    for (const Case& c : cases) {
        const QSizeF measured = flow::measure(c.sizes, c.width, c.spacing);
        EXPECT_DOUBLE_EQ(measured.width(), c.measured.width()) << c.name;
        EXPECT_DOUBLE_EQ(measured.height(), c.measured.height()) << c.name;
    }
}

TEST(FlowRules, Placing) {
    // An origin away from zero shows whether the corners are offset by it. The right edge is at
    // 110.
    const QRectF bounds(10, 20, 100, 50);
    struct Case {
        const char* name;
        Sizes sizes;
        double spacing;
        Corners corners;
    };
    // With tall neighbours the third item's pen is 10 + 40 + 4 + 40 + 4 = 98 and it would end at
    // 138, so it moves down to y 20 + 30 + 4 = 54.
    const Case cases[] = {
        {"empty", {}, 8, {}},
        {"one line, left to right", {{30, 10}, {20, 12}}, 6, {{10, 20}, {46, 20}}},
        {"wide first item stays on the first line", {{500, 20}, {10, 10}}, 6, {{10, 20}, {10, 46}}},
        {"top-aligned; the next line below the tallest",
         {{40, 10}, {40, 30}, {40, 12}},
         4,
         {{10, 20}, {54, 20}, {10, 54}}},
        {"0.4 past the edge stays", {{50, 10}, {50.4, 10}}, 0, {{10, 20}, {60, 20}}},
        {"0.5 past the edge stays", {{50, 10}, {50.5, 10}}, 0, {{10, 20}, {60, 20}}},
        {"0.6 past the edge moves on", {{50, 10}, {50.6, 10}}, 0, {{10, 20}, {10, 30}}},
        {"fractional spacing", {{20, 10}, {20, 10}, {20, 10}}, 2.5, {{10, 20}, {32.5, 20}, {55, 20}}},
    };
    for (const Case& c : cases) {
        const Corners corners = flow::place(c.sizes, bounds, c.spacing);
        EXPECT_EQ(corners, c.corners) << c.name;
        // Running the checker on hand-worked corners also vouches for it in the random test, where
        // no corners are written out.
        expectPlacedByTheRules(c.sizes, bounds, c.spacing, corners, c.name);
    }
}

TEST(FlowRules, MeasuringHasNoToleranceWherePlacingHasHalfAPixel) {
    // 0.4 past the edge: measured as two lines, placed as one.
    const Sizes sizes{{50, 10}, {50.4, 10}};
    // 50 + 50.4 is 100.4, over 100 for the measure but under 100.5 for placing. Giving both the
    // same tolerance would fail one of these two expectations.
    EXPECT_DOUBLE_EQ(flow::measure(sizes, 100, 0).height(), 20);
    EXPECT_EQ(flow::place(sizes, QRectF(0, 0, 100, 20), 0)[1], QPointF(50, 0));
}

TEST(FlowRules, ManyItemsFollowTheRulesAtEveryWidth) {
    // Whole-pixel sizes, so that half a pixel of tolerance changes no line
    // and the measure describes exactly what is placed.
    QRandomGenerator random(20261);
    Sizes sizes;
    // The seed is fixed, so the generator repeats its numbers on each run. bounded(n) stops at n -
    // 1, so widths are 1 to 120 and heights 1 to 30, with no empty sizes.
    for (int i = 0; i < 1000; ++i) sizes.emplace_back(1 + random.bounded(120), 1 + random.bounded(30));
    // Wider than each width tried below except 20000, so at the others it must get a line to
    // itself.
    sizes[500] = {10000, 20};
    const double spacing = 6;
    for (const double width : {0.0, -10.0, 1.0, 60.0, 333.0, 1000.0, 20000.0}) {
        const std::string name = "width " + std::to_string(width);
        // The height of 0 sets no limit; lines carry on below it.
        const QRectF bounds(0, 0, width, 0);
        const Corners corners = flow::place(sizes, bounds, spacing);
        expectPlacedByTheRules(sizes, bounds, spacing, corners, name);
        double right = 0;
        double bottom = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            right = std::max(right, corners[i].x() + sizes[i].width());
            bottom = std::max(bottom, corners[i].y() + sizes[i].height());
        }
        const QSizeF measured = flow::measure(sizes, width, spacing);
        // The measure is the longest line, but not more than the width. At 1000 the item of 10000
        // sticks out and the measure stops at 1000; at 20000 everything fits and it equals right.
        EXPECT_DOUBLE_EQ(measured.width(), std::min(width, right)) << name;
        EXPECT_DOUBLE_EQ(measured.height(), bottom) << name;
    }
}

TEST_F(FlowLayoutTest, TheRulesThroughARealLayout) {
    struct Case {
        const char* name;
        std::vector<QSize> sizes;
        int spacing;
        int width;
        std::vector<QPoint> corners;
        int height;
    };
    const Case cases[] = {
        {"one line", {{30, 10}, {20, 12}}, 6, 200, {{0, 0}, {36, 0}}, 12},
        {"wrap below the tallest", {{40, 10}, {40, 30}, {40, 12}}, 4, 100, {{0, 0}, {44, 0}, {0, 34}}, 46},
        {"wide first item stays", {{500, 20}, {10, 10}}, 6, 100, {{0, 0}, {0, 26}}, 36},
        {"exactly full", {{47, 10}, {47, 10}}, 6, 100, {{0, 0}, {53, 0}}, 10},
        {"one pixel over wraps", {{47, 10}, {48, 10}}, 6, 100, {{0, 0}, {0, 16}}, 26},
    };
    for (const Case& c : cases) {
        FlowOfBoxes flow(c.sizes, c.spacing);
        flow.layOutAt(c.width);
        EXPECT_EQ(flow.layout->heightForWidth(c.width), c.height) << c.name;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            // Comparing the whole geometry also checks that the box of 500 keeps its size in a
            // layout 100 wide.
            EXPECT_EQ(flow.boxes[i]->geometry(), QRect(c.corners[i], c.sizes[i])) << c.name << " item " << i;
        }
    }
}

TEST_F(FlowLayoutTest, EmptyLayoutMeasuresZero) {
    QWidget container;
    auto* layout = new FlowLayout(8, &container);
    layout->setContentsMargins(0, 0, 0, 0);
    EXPECT_EQ(layout->sizeHint(), QSize(0, 0));
    EXPECT_EQ(layout->heightForWidth(100), 0);
    EXPECT_EQ(layout->minimumSize(), QSize(0, 0));
    // With no items there is nothing to look at afterwards; the call only has to return.
    layout->setGeometry(QRect(0, 0, 100, 0));
}

TEST_F(FlowLayoutTest, SizeHintIsOneLineWithNoTrailingSpacing) {
    FlowOfBoxes flow({{30, 10}, {40, 12}, {50, 8}}, 6);
    EXPECT_TRUE(flow.layout->hasHeightForWidth());
    // Three boxes and two gaps: 30 + 6 + 40 + 6 + 50 is 132.
    EXPECT_EQ(flow.layout->sizeHint(), QSize(132, 12));
    EXPECT_EQ(flow.container.sizeHint(), QSize(132, 12));
    // Margins go around the measure.
    flow.layout->setContentsMargins(3, 4, 5, 6);
    EXPECT_EQ(flow.layout->sizeHint(), QSize(140, 22));
    // 88 less the side margins leaves 80. The first two boxes take 76, the third would end at 132
    // and wraps. The sum runs from the top margin through line, spacing and line to the bottom
    // margin.
    EXPECT_EQ(flow.layout->heightForWidth(80 + 8), 4 + 12 + 6 + 8 + 6);
    flow.layOutAt(88);
    EXPECT_EQ(flow.boxes[0]->pos(), QPoint(3, 4));
    EXPECT_EQ(flow.boxes[1]->pos(), QPoint(39, 4));
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(3, 22));
}

TEST_F(FlowLayoutTest, SpacingIsOneValueBothWays) {
    FlowOfBoxes flow({{40, 10}, {40, 10}, {40, 10}}, 5);
    EXPECT_EQ(flow.layout->spacing(), 5);
    flow.layout->setSpacing(10);
    EXPECT_DOUBLE_EQ(flow.layout->flowSpacing(), 10);
    // 40 + 10 + 40 fits in 95 and the third box does not. The 10 shows both as the gap before x 50
    // and as the gap between the lines, which puts the second at y 20.
    flow.layOutAt(95);
    EXPECT_EQ(flow.boxes[1]->pos(), QPoint(50, 0));
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(0, 20));
    EXPECT_EQ(flow.layout->heightForWidth(95), 30);
    // A negative spacing ends up as 0.
    flow.layout->setFlowSpacing(-3);
    EXPECT_DOUBLE_EQ(flow.layout->flowSpacing(), 0);
}

TEST_F(FlowLayoutTest, RightToLeftLinesStartAtTheRight) {
    FlowOfBoxes flow({{30, 10}, {20, 10}, {60, 10}}, 5);
    flow.container.setLayoutDirection(Qt::RightToLeft);
    flow.layOutAt(100);
    // Places are mirrored within the width: a box that would stand at x lands at 100 - x - its
    // width, so the second goes from 35 to 100 - 35 - 20 = 45.
    EXPECT_EQ(flow.boxes[0]->geometry(), QRect(70, 0, 30, 10));
    EXPECT_EQ(flow.boxes[1]->geometry(), QRect(45, 0, 20, 10));
    EXPECT_EQ(flow.boxes[2]->geometry(), QRect(40, 15, 60, 10));
}

TEST_F(FlowLayoutTest, InAColumnTheHeightFollowsTheWidth) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(4, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    std::vector<QWidget*> boxes;
    for (int i = 0; i < 6; ++i) {
        boxes.push_back(fixedBox({46, 20}));
        flow->addWidget(boxes.back());
    }
    auto* below = fixedBox({10, 10});
    column->addWidget(chips);
    column->addWidget(below);
    // The stretch takes what is left of the 400 pixels, so the chips get just the height their
    // width asks for.
    column->addStretch();
    ASSERT_TRUE(fixtures::showAndWait(window));
    struct Case {
        int width;
        int lines;
    };
    // Three boxes need 3 * 46 + 2 * 4 = 146, so 150 holds three to a line, while 100 holds two. At
    // 20 not even one fits, yet each line still takes one.
    for (const Case c : {Case{300, 1}, Case{150, 2}, Case{100, 3}, Case{50, 6}, Case{20, 6}}) {
        window.resize(c.width, 400);
        QCoreApplication::processEvents();
        const int height = c.lines * 20 + (c.lines - 1) * 4;
        EXPECT_EQ(chips->height(), height) << c.width;
        EXPECT_EQ(below->y(), height) << c.width;
        // QRect::bottom() is the last row inside the box, one less than its lower edge.
        EXPECT_EQ(boxes.back()->geometry().bottom() + 1, height) << c.width;
    }
}

TEST_F(FlowLayoutTest, ChangesWhileShownAreLaidOutAgain) {
    FlowOfBoxes flow({{40, 10}, {40, 10}, {40, 10}}, 4);
    flow.container.resize(90, 100);
    ASSERT_TRUE(fixtures::showAndWait(flow.container));
    QCoreApplication::processEvents();
    // Two boxes and a gap take 84 of the 90, so the third wraps to y 10 + 4.
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(0, 14));
    EXPECT_EQ(flow.layout->heightForWidth(90), 24);

    // Hidden: takes no room, and the next one moves up.
    flow.boxes[1]->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(44, 0));
    EXPECT_EQ(flow.layout->heightForWidth(90), 10);
    EXPECT_EQ(flow.layout->sizeHint(), QSize(84, 10));

    // Shown again.
    flow.boxes[1]->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(0, 14));

    // Added.
    auto* added = fixedBox({30, 25});
    flow.layout->addWidget(added);
    // A widget added to a visible container is shown through the event loop, and a hidden one
    // takes no room, so its place can be read only after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(added->geometry(), QRect(44, 14, 30, 25));
    EXPECT_EQ(flow.layout->heightForWidth(90), 14 + 25);

    // Removed: the first box leaves the layout.
    flow.layout->removeWidget(flow.boxes[0]);
    delete flow.boxes[0];
    QCoreApplication::processEvents();
    EXPECT_EQ(flow.boxes[1]->pos(), QPoint(0, 0));
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(44, 0));
    EXPECT_EQ(added->pos(), QPoint(0, 14));

    // A box that grows is measured afresh.
    flow.boxes[1]->setFixedSize(80, 10);
    QCoreApplication::processEvents();
    // 80 + 4 + 40 passes 90, so the grown box is alone on its line and the other two share the
    // next, 25 high.
    EXPECT_EQ(flow.layout->heightForWidth(90), 10 + 4 + 25);
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(0, 14));
    EXPECT_EQ(added->pos(), QPoint(44, 14));
}

TEST_F(FlowLayoutTest, ExtremeWidthsAndSizesDoNotBreakIt) {
    std::vector<QSize> sizes(1000, QSize(37, 13));
    sizes[10] = QSize(10000, 20);
    FlowOfBoxes flow(sizes, 3);
    // 0, -50 and 1 put each box on a line of its own, and the largest widget size holds them all
    // on one.
    for (const int width : {0, -50, 1, 500, QWIDGETSIZE_MAX}) {
        const int height = flow.layout->heightForWidth(width);
        EXPECT_GE(height, 0) << width;
        flow.layout->setGeometry(QRect(0, 0, width, height));
        // Every box keeps its size; the first one sits at the corner.
        EXPECT_EQ(flow.boxes[0]->pos(), QPoint(0, 0)) << width;
        EXPECT_EQ(flow.boxes[10]->size(), QSize(10000, 20)) << width;
        EXPECT_EQ(flow.boxes.back()->size(), QSize(37, 13)) << width;
    }
    // 1000 boxes leave 999 gaps, between the lines at width 0 and between neighbours in the
    // one-line hint.
    EXPECT_EQ(flow.layout->heightForWidth(0), 999 * 13 + 20 + 999 * 3);
    EXPECT_EQ(flow.layout->sizeHint(), QSize(999 * 37 + 10000 + 999 * 3, 20));
}
