/*
 * Builds table JSON by hand, gives it to a table attachment and checks the column widths, row
 * heights, picture size, footnote text and drawn pixels that come out. The helpers nest: cell
 * strings go into rows and rows into a table, whose JSON the attachment is constructed from.
 * Layouts are then asked for either through `layout`, whose measurements are counted, or through
 * `measure`. The drawing test paints at the size the layout reports and reads colours back at
 * points worked out from its widths and heights. The footnote's web domain is static state shared
 * by the tests.
 */
#include "editor/RichTableAttachment.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "editor/RichFormats.hpp"
#include "kit/Colors.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class TableAttachment : public fixtures::WidgetTest {};

// The text goes into the JSON unescaped, so a quote or backslash in it would break the document.
// The cell holds one paragraph with one text node.
std::string cell(const std::string& text, const char* type = "tableCell") {
    return std::string(R"({"type":")") + type +
           R"(","content":[{"type":"paragraph","content":[{"type":"text","text":")" + text + R"("}]}]})";
}

std::string row(std::initializer_list<std::string> cells) {
    std::string joined;
    // A comma goes before each cell but the first, which is recognised by `joined` still being
    // empty. A row of no cells gives an empty content array.
    for (const std::string& c : cells) joined += (joined.empty() ? "" : ",") + c;
    return R"({"type":"tableRow","content":[)" + joined + "]}";
}

std::string table(std::initializer_list<std::string> rows) {
    std::string joined;
    for (const std::string& r : rows) joined += (joined.empty() ? "" : ",") + r;
    return R"({"type":"table","content":[)" + joined + "]}";
}

// The start value must be 0.0: `std::accumulate` sums in the type of its start value, so a plain 0
// would drop the fraction at every step.
double sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// Long enough that its natural column is over 200 wide, so two such columns cannot fit in 288
// without being cut.
const std::string longWords = "a fairly long sentence that would like to stay on one line";

}  // namespace

TEST_F(TableAttachment, ColumnsComeFromTheLongestRowAndShortCellsTakeTheMinimum) {
    // The rows have two and three cells, so the column count must come from the second. One letter
    // needs less than the minimum, which leaves three columns of 40, and two rows of one line each
    // are equally high.
    RichTableAttachment attachment(table({row({cell("a"), cell("b")}), row({cell("c"), cell("d"), cell("e")})}));
    EXPECT_EQ(attachment.columnCount(), 3U);
    const RichTableAttachment::Layout& layout = attachment.layout(288);
    EXPECT_EQ(layout.widths, (std::vector<double>{40, 40, 40}));
    ASSERT_EQ(layout.heights.size(), 2U);
    EXPECT_EQ(layout.heights[0], layout.heights[1]);
    EXPECT_GT(layout.heights[0], RichTableAttachment::verticalPadding);
    EXPECT_EQ(layout.heights[0], std::ceil(layout.heights[0]));

    // The footnote is wider than the grid, and the picture as wide as it.
    EXPECT_GT(layout.size.width(), 121);
    // Taking off the rows, one pixel as in the width of 121 (3 * 40 + 1), and a further 4 leaves
    // the footnote's own height, which must be a whole number too.
    const double noteHeight = layout.size.height() - std::ceil(sum(layout.heights)) - 1 - 4;
    EXPECT_GT(noteHeight, 10);
    EXPECT_EQ(noteHeight, std::ceil(noteHeight));
}

TEST_F(TableAttachment, WideTablesShrinkToTheFloorButNeverBelowIt) {
    RichTableAttachment wide(table({row({cell(longWords), cell(longWords), cell("x")})}));
    // At 5000 nothing has to shrink, so this gives the natural widths that the fitted layout is
    // compared with.
    const RichTableAttachment::Layout natural = wide.measure(5000);
    ASSERT_EQ(natural.widths.size(), 3U);
    EXPECT_GT(natural.widths[0], 200);
    EXPECT_EQ(natural.widths[2], 40);

    const RichTableAttachment::Layout fitted = wide.measure(288);
    // The floor is an equal share of the line, here 288 / 3 = 96. The third column is already
    // under it and keeps its 40, while the two long ones are cut to the same width, at least 96
    // each, with half a pixel of slack on the sum.
    const double floor = 288.0 / 3;
    EXPECT_NEAR(fitted.widths[0], fitted.widths[1], 1e-9);
    EXPECT_GE(fitted.widths[0], floor - 1e-9);
    EXPECT_EQ(fitted.widths[2], 40);
    EXPECT_LE(sum(fitted.widths), 288.5);
    // The cut columns wrap onto more lines.
    EXPECT_GT(fitted.heights[0], natural.heights[0]);
    EXPECT_EQ(fitted.size.width(), std::ceil(sum(fitted.widths)) + 1);

    // Many columns stay wider than the line.
    RichTableAttachment many(table({row({cell(longWords), cell(longWords), cell(longWords), cell(longWords)})}));
    // An equal share would be 120 / 4 = 30, less than the 40 a column must have, so the minimum
    // wins. The grid becomes 4 * 40 = 160 and the picture 161, wider than the 120 asked for.
    const RichTableAttachment::Layout narrow = many.measure(120);
    EXPECT_EQ(narrow.widths, (std::vector<double>{40, 40, 40, 40}));
    EXPECT_EQ(narrow.size.width(), 161);
}

TEST_F(TableAttachment, AvailableWidthFollowsTheLine) {
    struct Case {
        std::optional<double> line;
        double available;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A usable line loses 12: 300 gives 288 and 133 gives 121. The result stops at 120, so 132
    // just reaches it and 50 is raised to it. A missing, zero, negative or NaN line counts as 330,
    // giving 318.
    const Case cases[] = {
        {300, 288}, {std::nullopt, 318}, {0, 318}, {-40, 318}, {nan, 318}, {50, 120}, {132, 120}, {133, 121},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichTableAttachment::availableWidth(c.line), c.available) << c.line.value_or(-1);
    }
}

TEST_F(TableAttachment, TheLayoutIsMeasuredOncePerWidth) {
    RichTableAttachment attachment(table({row({cell("one"), cell("two")})}));
    // Held as a copy, so the comparison below is between two results and not between one object
    // and itself.
    const RichTableAttachment::Layout first = attachment.layout(288);
    EXPECT_EQ(attachment.layout(288), first);
    EXPECT_EQ(attachment.measurementCount(), 1U);
    (void)attachment.layout(318);
    (void)attachment.layout(318);
    EXPECT_EQ(attachment.measurementCount(), 2U);
    (void)attachment.layout(288);
    // Going back to 288 measures again, since only the last width's layout is kept: 288, 318, 288
    // makes three measurements, while repeating a width adds none.
    EXPECT_EQ(attachment.measurementCount(), 3U);
}

TEST_F(TableAttachment, BadWidthsAndBadJSONGiveAPictureAllTheSame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RichTableAttachment attachment(table({row({cell("one")})}));
    // NaN fails every ordinary comparison and infinity passes a plain "greater than zero" check,
    // so both are tried beside zero and a negative width. The one column must survive and the
    // picture's width stay finite and positive.
    for (const double width : {0.0, -100.0, nan, std::numeric_limits<double>::infinity()}) {
        const RichTableAttachment::Layout layout = attachment.layout(width);
        EXPECT_EQ(layout.widths.size(), 1U) << width;
        EXPECT_TRUE(std::isfinite(layout.size.width()) && layout.size.width() > 0) << width;
    }

    // The JSON stops after a comma, so it cannot be parsed. The attachment then has no rows but
    // still lays out its footnote at the width given, and NaN falls back to 318, as a missing line
    // does.
    RichTableAttachment broken("{\"type\":\"table\",");
    EXPECT_TRUE(broken.rows().empty());
    const RichTableAttachment::Layout onlyNote = broken.layout(288);
    EXPECT_TRUE(onlyNote.widths.empty() && onlyNote.heights.empty());
    EXPECT_EQ(onlyNote.size.width(), 288);
    EXPECT_GT(onlyNote.size.height(), 0);
    EXPECT_EQ(broken.layout(nan).size.width(), 318);
}

TEST_F(TableAttachment, CellTextsWrapAndBreakLines) {
    const std::string twoParagraphs =
        R"({"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"one"}]},)"
        R"({"type":"paragraph","content":[{"type":"text","text":"two"},{"type":"hardBreak"},{"type":"text","text":"three"}]}]})";
    RichTableAttachment attachment(table({row({cell("one"), twoParagraphs})}));
    const RichTableAttachment::Layout layout = attachment.layout(288);
    RichTableAttachment single(table({row({cell("one"), cell("two")})}));
    // The height of one line is taken from a one-line row instead of a fixed number, so it follows
    // the font. The second paragraph and the hard break each start a line, making three. Heights
    // are rounded up, hence the tolerance.
    const double lineHeight = single.layout(288).heights[0] - RichTableAttachment::verticalPadding;
    EXPECT_NEAR(layout.heights[0] - RichTableAttachment::verticalPadding, 3 * lineHeight, 2);
}

TEST_F(TableAttachment, TheFootnoteNamesTheWebDomain) {
    EXPECT_EQ(RichTableAttachment::webDomain(), QStringLiteral("vevu.app"));
    EXPECT_EQ(RichTableAttachment::footnote(), QStringLiteral("Edit this table on vevu.app"));
    // The domain is static and outlives this test, so the last line puts it back. The checks
    // between are EXPECT, not ASSERT, so a failure still reaches that line.
    RichTableAttachment::setWebDomain(QStringLiteral("notes.example.org"));
    EXPECT_EQ(RichTableAttachment::footnote(), QStringLiteral("Edit this table on notes.example.org"));
    RichTableAttachment::setWebDomain(QStringLiteral("vevu.app"));
}

TEST_F(TableAttachment, DrawsAShadedFirstRowAGridAndTheCells) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        RichTableAttachment attachment(
            table({row({cell("Name"), cell("Kind")}), row({cell("Mia"), cell("friend")}), row({cell("Sam")})}));
        const RichTableAttachment::Layout& layout = attachment.layout(288);
        const QColor background = roleColor(ColorRole::controlBackground, appearance);
        QImage image(layout.size.toSize(), QImage::Format_ARGB32_Premultiplied);
        // The fill lies under everything drawn, so the expected band and line colours below are
        // composited over this same background before they are compared.
        image.fill(background);
        QPainter painter(&image);
        attachment.draw(painter, QPointF(0, 0), layout.size, appearance);
        // Painting must be finished before the image's pixels are read.
        painter.end();

        const QColor band = fixtures::composite(faintFillColor(appearance), background);
        const QColor line = fixtures::composite(roleColor(ColorRole::separator, appearance), background);
        const double h0 = layout.heights[0];
        const double h1 = layout.heights[1];
        const double w0 = layout.widths[0];
        // Inside the first row's padding, and the same spot a row lower.
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {3, h0 - 2}), band, 2));
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {3, h0 + h1 - 2}), background, 2));
        // The outer edge, a column boundary and a row boundary.
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {0, h0 + 4}), line, 2));
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {w0, h0 + 4}), line, 2));
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {3, h0 + h1}), line, 2));
        // The short last row still has its column boundary.
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {w0, h0 + h1 + 4}), line, 2));

        // Some ink inside the second row's first cell.
        bool inked = false;
        // Margins of 8 at the sides and 5 above and below keep the scan off the grid lines. A
        // pixel must differ from the background by more than 40 to count as ink, and the first one
        // found ends both loops.
        for (int x = 8; x < static_cast<int>(w0) - 8 && !inked; ++x) {
            for (int y = static_cast<int>(h0) + 5; y < static_cast<int>(h0 + h1) - 5 && !inked; ++y) {
                inked = !fixtures::sameColor(image.pixelColor(x, y), background, 40);
            }
        }
        EXPECT_TRUE(inked);
    }
}
