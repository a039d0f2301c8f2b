// The list screens' blocks drawn as real widgets: the panel's heading row
// and card, the empty line's wrapping, the section heading's insets, and
// what assistive technology reads of their titles.
#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Vevu/screens/common/EmptyLine.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/Panel.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace {

// Puts one block at a time into a real shown window and measures it there, so the checks cover
// actual geometry, visibility and wrapping, not just stored values. Tests pass a newly made block
// to laidOut, which returns a reference to it, and inWindow then turns the block's parts into
// window coordinates. The window is shared state: each laidOut call replaces it, which ends the
// life of the block from the call before. Blocks whose text or height needs no layout are built
// directly, without a window.
class ListBlocksTest : public fixtures::WidgetTest {
protected:
    // A window of this width holding the block at its top, laid out.
    template <class Block>
    Block& laidOut(std::unique_ptr<Block> block, int width = 360) {
        // Assigning here destroys the previous window and the block in it, so a reference from an
        // earlier laidOut call must not be used after this.
        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The block gives up its unique_ptr because addWidget makes it a child of the window, and
        // the window then deletes it. Keeping both owners would delete it twice.
        Block& placed = *block.release();
        column->addWidget(&placed);
        // The stretch takes the height left over from the 600, so the block keeps the height it
        // asks for. Without it the block could be pulled taller and the height and bottom edge
        // checks would no longer measure the block itself.
        column->addStretch(1);
        window_->resize(width, 600);
        EXPECT_TRUE(fixtures::showAndWait(*window_));
        return placed;
    }
    // The widget's rectangle in the window's coordinates.
    [[nodiscard]] QRect inWindow(const QWidget& widget) const {
        // mapTo needs the widget to be inside the current window, so this works only for parts of
        // the block laid out last.
        return QRect(widget.mapTo(window_.get(), QPoint(0, 0)), widget.size());
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(ListBlocksTest, PanelShowsItsTitleAsAHeadingTheMetaOnlyWhenGivenAndTheBodyBelowInsideTheCard) {
    struct Case {
        const char* name;
        std::optional<QString> meta;
    };
    for (const Case& c : {Case{"no meta", std::nullopt}, Case{"meta", QStringLiteral("3 open")}}) {
        SCOPED_TRACE(c.name);
        auto* body = new TextLabel(QStringLiteral("Body text"), TextStyle::body);
        Panel& panel = laidOut(std::make_unique<Panel>(QStringLiteral("Commitments"), c.meta, body));

        EXPECT_EQ(panel.titleLabel().text(), QStringLiteral("Commitments"));
        EXPECT_EQ(panel.titleLabel().textStyle(), TextStyle::subheadline);
        EXPECT_EQ(panel.titleLabel().textFont().weight(), QFont::DemiBold);
        const fixtures::AccessibleReading title = fixtures::readAccessible(panel.titleLabel());
        EXPECT_EQ(title.role, QAccessible::Heading);
        EXPECT_EQ(title.name, QStringLiteral("Commitments"));

        // The meta label can be reached in both cases: with no meta it is hidden, not missing.
        EXPECT_EQ(panel.metaLabel().isVisible(), c.meta.has_value());
        if (c.meta) {
            EXPECT_EQ(panel.metaLabel().text(), *c.meta);
            EXPECT_EQ(panel.metaLabel().textStyle(), TextStyle::caption);
            EXPECT_EQ(panel.metaLabel().colorRole(), ColorRole::secondary);
            EXPECT_EQ(panel.metaLabel().lineLimit(), std::optional<int>(1));
            // At the trailing edge, inside the card's padding.
            EXPECT_EQ(inWindow(panel.metaLabel()).right(), panel.width() - 1 - Panel::padding);
        }

        // The card's padding around the heading row, and the body 12 below it.
        const QRect titleRect = inWindow(panel.titleLabel());
        EXPECT_EQ(titleRect.left(), Panel::padding);
        EXPECT_EQ(titleRect.top(), Panel::padding);
        ASSERT_EQ(panel.body(), body);
        const QRect bodyRect = inWindow(*body);
        EXPECT_EQ(bodyRect.left(), Panel::padding);
        // bottom() is the title's last pixel row, so adding 1 gives the first row below it, and
        // the spacing starts there.
        EXPECT_EQ(bodyRect.top(), titleRect.bottom() + 1 + Panel::spacing);
        EXPECT_EQ(bodyRect.width(), panel.width() - 2 * Panel::padding);
        // Both bottoms are last pixel rows, so they differ by exactly the padding and no extra 1
        // is needed. This also shows that the card ends right under its body.
        EXPECT_EQ(inWindow(panel).bottom(), bodyRect.bottom() + Panel::padding);
    }
}

TEST_F(ListBlocksTest, PanelRedrawsInPlaceKeepingItsLabelsAndReplacingOnlyAChangedBody) {
    auto* first = new QWidget;
    Panel& panel = laidOut(std::make_unique<Panel>(QStringLiteral("Schedule"), QStringLiteral("2 events"), first));
    const TextLabel* titleBefore = &panel.titleLabel();

    panel.setTitle(QStringLiteral("Today's schedule"));
    panel.setMeta(std::nullopt);
    // Passing the current body again must not delete it, as the pointer is still used below.
    panel.setBody(first);  // the same body stays
    EXPECT_EQ(&panel.titleLabel(), titleBefore);
    EXPECT_EQ(panel.titleLabel().text(), QStringLiteral("Today's schedule"));
    EXPECT_FALSE(panel.metaLabel().isVisible());
    EXPECT_EQ(panel.body(), first);

    // A QPointer turns null when its widget is destroyed. No events are processed between setBody
    // and the check, so the old body has to be deleted within the call, not later.
    const QPointer<QWidget> replaced(first);
    auto* second = new QWidget;
    panel.setBody(second);
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(panel.body(), second);
    // The new body came without a parent, so this shows that setBody placed it inside the panel's
    // window.
    EXPECT_EQ(second->parentWidget()->window(), panel.window());

    panel.setMeta(QStringLiteral("1 event"));
    EXPECT_TRUE(panel.metaLabel().isVisible());
}

TEST_F(ListBlocksTest, PanelMetaSharesTheTitlesFirstBaseline) {
    // A panel may have no body: null is accepted here and leaves just the heading row to measure.
    Panel& panel = laidOut(std::make_unique<Panel>(QStringLiteral("Awaits"), QStringLiteral("4"), nullptr));
    const auto baseline = [&](const TextLabel& label) {
        // The first baseline lies one font ascent below the top of the label's text area. A label
        // at 16 with a top margin of 0 and an ascent of 12 has its baseline at 28. The two labels
        // use different text styles, so equal tops would not give equal baselines; the 1 pixel of
        // tolerance allows for rounding.
        return inWindow(label).top() + label.contentsMargins().top() + QFontMetrics(label.textFont()).ascent();
    };
    EXPECT_NEAR(baseline(panel.metaLabel()), baseline(panel.titleLabel()), 1);
}

TEST_F(ListBlocksTest, EmptyLineWrapsALongSentenceOntoEveryLineItNeedsAndIsNeverCut) {
    const QString sentence = QStringLiteral(
        "Nothing is waiting on anyone right now. When you ask someone for something, it shows up here so "
        "you can check on it later without keeping it in your head.");
    for (const int width : {180, 360}) {
        SCOPED_TRACE(width);
        EmptyLine& line = laidOut(std::make_unique<EmptyLine>(sentence), width);
        EXPECT_EQ(line.textStyle(), TextStyle::callout);
        EXPECT_EQ(line.colorRole(), ColorRole::secondary);
        EXPECT_EQ(line.width(), width);
        EXPECT_FALSE(line.isTruncated());
        EXPECT_GT(line.visibleLines().size(), 1);
        // Joins the wrapped lines and drops the spaces on both sides, so it does not matter
        // whether a break keeps or loses its space. Equality then means that no word was lost,
        // repeated or elided.
        EXPECT_EQ(line.visibleLines().join(QString()).simplified().remove(u' '), QString(sentence).remove(u' '));
        // As high as the wrapped text in a list that leaves the rest below.
        EXPECT_EQ(line.height(), line.heightForWidth(width));
    }
    EmptyLine narrow(sentence);
    // The same sentence needs more lines at 180 than at 360, so the narrower width must ask for
    // more height. This is asked of a line that was never shown.
    EXPECT_GT(narrow.heightForWidth(180), narrow.heightForWidth(360));
}

TEST_F(ListBlocksTest, EmptyLineReadsAsItsSentence) {
    EmptyLine line(QStringLiteral("Nothing due today."));
    EXPECT_EQ(fixtures::readAccessible(line).name, QStringLiteral("Nothing due today."));
}

TEST_F(ListBlocksTest, SectionHeadingIsInsetShowsTheDetailOnlyWhenGivenAndReadsAsAHeading) {
    struct Case {
        const char* name;
        std::optional<QString> detail;
    };
    for (const Case& c : {Case{"no detail", std::nullopt}, Case{"detail", QStringLiteral("12 done")}}) {
        SCOPED_TRACE(c.name);
        SectionHeading& heading = laidOut(std::make_unique<SectionHeading>(QStringLiteral("Done"), c.detail));

        // The bottom inset is 0, so the heading adds no space of its own before what follows it.
        EXPECT_EQ(heading.layout()->contentsMargins(),
                  QMargins(SectionHeading::sideInset, SectionHeading::topInset, SectionHeading::sideInset, 0));
        const QRect title = inWindow(heading.titleLabel());
        EXPECT_EQ(title.left(), SectionHeading::sideInset);
        EXPECT_EQ(title.top(), SectionHeading::topInset);
        EXPECT_EQ(heading.titleLabel().textStyle(), TextStyle::subheadline);
        EXPECT_EQ(heading.titleLabel().textFont().weight(), QFont::DemiBold);
        EXPECT_EQ(heading.titleLabel().colorRole(), ColorRole::secondary);
        const fixtures::AccessibleReading reading = fixtures::readAccessible(heading.titleLabel());
        EXPECT_EQ(reading.role, QAccessible::Heading);
        EXPECT_EQ(reading.name, QStringLiteral("Done"));

        EXPECT_EQ(heading.detailLabel().isVisible(), c.detail.has_value());
        if (c.detail) {
            EXPECT_EQ(heading.detailLabel().text(), *c.detail);
            EXPECT_EQ(heading.detailLabel().textStyle(), TextStyle::footnote);
            EXPECT_EQ(heading.detailLabel().colorRole(), ColorRole::secondary);
            EXPECT_EQ(inWindow(heading.detailLabel()).right(), heading.width() - 1 - SectionHeading::sideInset);
            // Centred on one line with the title.
            EXPECT_NEAR(inWindow(heading.detailLabel()).center().y(), title.center().y(), 1);
        } else {
            // The title alone takes the row.
            EXPECT_EQ(title.right(), heading.width() - 1 - SectionHeading::sideInset);
        }
    }
}

TEST_F(ListBlocksTest, SectionHeadingRedrawsItsTitleAndDetailInPlace) {
    // No detail is passed here, so setDetail below has to bring up a label that starts without
    // text to show.
    SectionHeading& heading = laidOut(std::make_unique<SectionHeading>(QStringLiteral("Proposed")));
    heading.setTitle(QStringLiteral("Open"));
    heading.setDetail(QStringLiteral("3"));
    EXPECT_EQ(heading.titleLabel().text(), QStringLiteral("Open"));
    EXPECT_TRUE(heading.detailLabel().isVisible());
    heading.setDetail(std::nullopt);
    EXPECT_FALSE(heading.detailLabel().isVisible());
    EXPECT_EQ(heading.objectName(), QStringLiteral("SectionHeading"));
}

}  // namespace
}  // namespace vevu
