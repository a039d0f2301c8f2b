/*
 * Checks the summary text of a to-do template and the row that shows it under the template's name.
 * The text is tried on its own over a table of names, titles and counts. The row tests then look
 * at the two labels it builds, their spacing and truncation, and the single accessible name that
 * joins both.
 */
#include "kit/TodoTemplateRow.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/AccessibilityHidden.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class TodoTemplateRowTest : public fixtures::WidgetTest {};

// Every item has the same title, as the tests here depend only on how many there are.
TodoTemplate makeTemplate(std::string name, std::string title, std::size_t items) {
    TodoTemplate result;
    result.id = "template-1";
    result.name = std::move(name);
    result.title = std::move(title);
    for (std::size_t i = 0; i < items; ++i) result.items.push_back({"item-" + std::to_string(i), "Step"});
    return result;
}

}  // namespace

TEST(TodoTemplateSummaryTest, CountAndTitle) {
    struct Case {
        const char* name;
        const char* title;
        std::size_t items;
        const char* summary;
    };
    // The title leads the summary unless it is empty or equals the name, and the count follows.
    // One item takes the singular, and zero reads "No items yet" in place of a number.
    const Case cases[] = {
        {"Weekly review", "Weekly review", 0, "No items yet"},
        {"Weekly review", "", 1, "1 sub-item"},
        {"Weekly review", "Review the week", 3, "Review the week · 3 sub-items"},
        {"Trip", "Pack", 12, "Pack · 12 sub-items"},
        {"Trip", "", 0, "No items yet"},
        // The same title written with a combining accent is the name.
        {"Caf\u00e9", "Cafe\u0301", 2, "2 sub-items"},
        // Only equal text hides the title; a change of case does not.
        {"Trip", "trip", 1, "trip · 1 sub-item"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TodoTemplateSummary::text(makeTemplate(c.name, c.title, c.items)), QString::fromUtf8(c.summary))
            << c.title;
    }
}

TEST_F(TodoTemplateRowTest, NameOverAOneLineSecondaryCaption) {
    TodoTemplateRow row(makeTemplate("Weekly review", "Review the week and plan the next one in detail", 3));
    // 160 is too narrow for the long title, which forces the truncation checked at the end.
    row.resize(160, row.sizeHint().height());
    ASSERT_TRUE(fixtures::showAndWait(row));
    // The labels come in child order, so the row must create the name before the summary for the
    // indexes below to hold.
    const auto labels = row.findChildren<TextLabel*>();
    ASSERT_EQ(labels.size(), 2);
    const TextLabel& name = *labels[0];
    const TextLabel& summary = *labels[1];
    EXPECT_EQ(name.text(), QStringLiteral("Weekly review"));
    EXPECT_EQ(name.textStyle(), TextStyle::body);
    EXPECT_EQ(summary.textStyle(), TextStyle::caption);
    EXPECT_EQ(summary.colorRole(), ColorRole::secondary);
    EXPECT_EQ(summary.lineLimit(), std::optional<int>(1));
    EXPECT_LT(name.geometry().bottom(), summary.geometry().top());
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a name ending at 19
    // and a summary starting at 22 leave 22 - 19 - 1 = 2 free rows.
    EXPECT_EQ(summary.geometry().top() - name.geometry().bottom() - 1, 2);
    // A long summary is cut to one line.
    EXPECT_TRUE(summary.isTruncated());
    EXPECT_EQ(summary.visibleLines().size(), 1);
}

TEST_F(TodoTemplateRowTest, ReadAsOneElementNameThenSummary) {
    TodoTemplateRow row(makeTemplate("Weekly review", "", 1));
    const fixtures::AccessibleReading reading = fixtures::readAccessible(row);
    EXPECT_EQ(reading.name, QStringLiteral("Weekly review, 1 sub-item"));
    // The row already speaks both texts, so a label left exposed would be read a second time.
    for (TextLabel* label : row.findChildren<TextLabel*>()) {
        EXPECT_TRUE(isHiddenFromAccessibility(*label));
    }

    // Replacing the template must refresh the spoken name too. It also covers a title with no
    // items, where "No items yet" still follows the title.
    row.setTemplate(makeTemplate("Trip", "Pack", 0));
    EXPECT_EQ(fixtures::readAccessible(row).name, QStringLiteral("Trip, Pack · No items yet"));
}
