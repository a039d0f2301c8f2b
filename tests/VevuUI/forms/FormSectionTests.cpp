/*
 * Checks how a form section lays out and paints its parts, and how a column stacks sections and
 * scrolls them. The sections are built directly, with plain line edits as rows. Geometry is read
 * only after a forced layout pass or after the window is shown, because positions are not settled
 * before that.
 */
#include "forms/FormSection.hpp"

#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "kit/Colors.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class FormSectionTest : public fixtures::WidgetTest {};

TEST_F(FormSectionTest, HeaderRowsOnTheSurfaceAndFooter) {
    FormSection section(QStringLiteral("Emails"), QStringLiteral("Shown to nobody."));
    auto* row = new QLineEdit;
    section.addRow(row);
    section.resize(300, section.sizeHint().height());
    ASSERT_NE(section.header(), nullptr);
    ASSERT_NE(section.footer(), nullptr);
    EXPECT_EQ(section.footer()->textStyle(), TextStyle::footnote);
    EXPECT_EQ(section.footer()->colorRole(), ColorRole::secondary);
    EXPECT_EQ(row->parentWidget(), &section.group());
    // Header, group and footer one under the other.
    section.layout()->activate();
    EXPECT_LT(section.header()->geometry().bottom(), section.group().geometry().top());
    EXPECT_LT(section.group().geometry().bottom(), section.footer()->geometry().top());
    // The group is drawn on the surface colour, the row inset within it.
    const QImage image = fixtures::renderWidget(section, 1);
    // The point lies groupRadius in from the left, past the rounded corner, and 3 down from the
    // top, above the inset row, so it hits bare surface.
    const QPointF inside = QPointF(section.group().geometry().topLeft()) + QPointF(FormSection::groupRadius, 3);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, inside), roleColor(ColorRole::surface, section)));

    FormSection bare;
    // Without a title and a footnote no labels are made: both accessors return null, so callers
    // must test them.
    EXPECT_EQ(bare.header(), nullptr);
    EXPECT_EQ(bare.footer(), nullptr);
}

TEST_F(FormSectionTest, AColumnScrollsItsSectionsInOrder) {
    FormColumn column;
    std::vector<FormSection*> sections;
    // Twelve sections of three rows are far taller than the 240 given below, so the column has to
    // scroll.
    for (int i = 0; i < 12; ++i) {
        sections.push_back(new FormSection(QStringLiteral("Section %1").arg(i)));
        for (int r = 0; r < 3; ++r) sections.back()->addRow(new QLineEdit);
        column.addSection(sections.back());
    }
    column.resize(320, 240);
    ASSERT_TRUE(fixtures::showAndWait(column));
    for (std::size_t i = 1; i < sections.size(); ++i) {
        EXPECT_LT(sections[i - 1]->geometry().bottom(), sections[i]->geometry().top()) << i;
    }
    EXPECT_GT(column.verticalScrollBar()->maximum(), 0);
}

}  // namespace
