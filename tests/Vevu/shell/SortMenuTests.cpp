// The sort menu over a real model: its rows, the checked row and help text
// following the vault's settings (newest first when they hold no order),
// and a choice written through the model, shown once it has landed.
#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/windows/SortMenu.hpp"
#include "support/AppModelFixture.hpp"
#include "support/SampleAppModel.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace sort_menu_tests {

using fixtures::WidgetTest;

// Texts come in menu order, so a comparison also fixes the order of the rows.
std::vector<QString> rowTexts(const SortMenu& menu) {
    std::vector<QString> texts;
    for (const QAction* action : menu.actions()) texts.push_back(action->text());
    return texts;
}

// Returns a list and not a single text, so that a menu with no checked row, or with two, fails the
// comparison.
std::vector<QString> checkedRows(const SortMenu& menu) {
    std::vector<QString> texts;
    for (const QAction* action : menu.actions()) {
        if (action->isChecked()) texts.push_back(action->text());
    }
    return texts;
}

// Null when no row has exactly this text; callers assert on it before triggering the row.
QAction* rowNamed(const SortMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// Changes the snapshot directly, past the model's own write path, so it works without the vault's
// key. An empty value clears the order.
void storeSort(AppModel& model, std::optional<FeedSort> sort) {
    model.remoteSnapshot.update([&](VaultSnapshot& snapshot) { snapshot.settings.feedSort = sort; });
}

// The model is made from the parts, so they are declared first: members are built in this order
// and destroyed in reverse. No key is set, so the vault stays locked.
class SortMenuTest : public WidgetTest {
protected:
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
};

TEST_F(SortMenuTest, TheMenuListsEveryOrderAsACheckableRowWithItsSymbol) {
    SortMenu menu(*model);
    EXPECT_EQ(menu.menuAction()->text(), "Sort");
    EXPECT_FALSE(menu.menuAction()->icon().isNull());
    EXPECT_EQ(rowTexts(menu),
              (std::vector<QString>{"Newest first", "Oldest first", "Recently edited", "Title A-Z", "Largest"}));
    for (const QAction* action : menu.actions()) {
        EXPECT_TRUE(action->isCheckable());
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
}

// One order as the vault holds it, empty for none, with the row that must be checked for it. The
// same text follows "Sort: " in the tooltip.
struct StoredCase {
    std::optional<FeedSort> stored;
    QString row;
};

// One menu lives through all the cases, so each must also clear the check mark of the case before.
// The marks are read straight after the change, with no turn of the event loop, so the menu has to
// follow the snapshot at once.
TEST_F(SortMenuTest, TheVaultsOrderIsCheckedAndNamedInTheHelpTextNewestWhenItHasNone) {
    const std::vector<StoredCase> cases = {
        {std::nullopt, "Newest first"}, {FeedSort::oldest, "Oldest first"}, {FeedSort::edited, "Recently edited"},
        {FeedSort::title, "Title A-Z"}, {FeedSort::largest, "Largest"},     {FeedSort::newest, "Newest first"},
    };
    SortMenu menu(*model);
    for (const StoredCase& test : cases) {
        SCOPED_TRACE(test.row.toStdString());
        storeSort(*model, test.stored);
        EXPECT_EQ(checkedRows(menu), std::vector<QString>{test.row});
        EXPECT_EQ(menu.menuAction()->toolTip(), "Sort: " + test.row);
        // A menu made now reads the same.
        SortMenu fresh(*model);
        EXPECT_EQ(checkedRows(fresh), std::vector<QString>{test.row});
    }
}

// Without the vault's key the write is refused: the menu stays on the order
// the vault has, not on the row clicked.
TEST_F(SortMenuTest, AChoiceTheVaultRefusesLeavesTheVaultsOrderChecked) {
    SortMenu menu(*model);
    QAction* title = rowNamed(menu, "Title A-Z");
    ASSERT_NE(title, nullptr);
    // Triggering a checkable action changes its check mark in Qt itself. The check right after it
    // shows that the menu has put the marks back to the vault's order, and draining then gives a
    // pending write its chance to run.
    title->trigger();
    EXPECT_EQ(checkedRows(menu), std::vector<QString>{"Newest first"});
    parts.rt.drain();
    EXPECT_FALSE(model->remoteSnapshot->settings.feedSort.has_value());
    EXPECT_EQ(checkedRows(menu), std::vector<QString>{"Newest first"});
    EXPECT_EQ(menu.menuAction()->toolTip(), "Sort: Newest first");
}

// This needs an opened vault, whose key lets the write through, so it uses the sample model
// instead of the locked one above.
TEST(SortMenuWrite, AChoiceIsWrittenToTheVaultsSettingsAndShownOnceItLands) {
    fixtures::SampleAppModel sample(IdentityEndpoints::local());
    sample.openSampleVault();
    SortMenu menu(sample.model());
    ASSERT_EQ(checkedRows(menu), std::vector<QString>{"Newest first"});

    QAction* title = rowNamed(menu, "Title A-Z");
    ASSERT_NE(title, nullptr);
    title->trigger();
    // The choice is not shown ahead of time: the clicked row stays unchecked while the write is
    // still pending.
    EXPECT_EQ(checkedRows(menu), std::vector<QString>{"Newest first"}) << "until the write lands";
    const bool landed = QTest::qWaitFor(
        [&] {
            sample.runPending();
            return sample->remoteSnapshot->settings.feedSort.value() == std::optional(FeedSort::title);
        },
        10000);
    ASSERT_TRUE(landed);
    // Nothing here touches the menu after the click, so the new mark and tooltip come from the
    // menu following the vault's settings.
    EXPECT_EQ(checkedRows(menu), std::vector<QString>{"Title A-Z"});
    EXPECT_EQ(menu.menuAction()->toolTip(), "Sort: Title A-Z");
}

}  // namespace sort_menu_tests
}  // namespace vevu
