// The template screens with many templates and many sub-items, with the
// service down, and with the template gone from under an open editor.
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TemplateScreenTest.hpp"
#include "Vevu/screens/templates/TemplateItemRow.hpp"
#include "Vevu/screens/templates/TemplateListRow.hpp"
#include "Vevu/screens/templates/TemplatesPane.hpp"
#include "Vevu/screens/templates/TodoTemplateEditor.hpp"
#include "Vevu/shell/windows/TemplatesMenu.hpp"
#include "kit/KeyedList.hpp"
#include "kit/LazyCardList.hpp"
#include "kit/TextLabel.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace templates_at_scale_tests {

using namespace std::chrono_literals;

// Runs the pane, the editor and the menu on a model filled by one pretended sync, with the service
// answering 503, and with a template deleted under an open editor. Each test builds its screen on
// the fixture's model and timers, then drives it by typed input or by direct calls on the list and
// the editor. After that it lets the fake clock and the pending events run, and reads the outcome
// from the list, the model or the stored vault records. Saves finish some time after the clock has
// passed their wait, so their results are waited for and not read at once.
class TemplatesAtScaleTest : public fixtures::TemplateScreenTest {
protected:
    void TearDown() override {
        // Both screens were given the model and the timers, so they go before the base class takes
        // its own state down. Resetting the one a test never made does nothing.
        pane_.reset();
        editor_.reset();
        TemplateScreenTest::TearDown();
    }

    // Templates as a sync brings them, in one pull.
    void seedMany(int count, std::size_t itemsEach = 0) {
        // All templates go into one snapshot inside one change, so the catalog is loaded once and
        // not once per template.
        elsewhere([&](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            for (int index = 0; index < count; ++index) {
                TodoTemplate made{.id = "todo-tpl-many-" + std::to_string(index),
                                  .name = "Template " + std::to_string(100000 + index),
                                  .title = "Todo " + std::to_string(index),
                                  .items = {},
                                  .createdAt = now() - 1000,
                                  .updatedAt = now() - 1000};
                for (std::size_t item = 0; item < itemsEach; ++item) {
                    // The id carries both indexes, so items of different templates never share
                    // one.
                    made.items.push_back({"todo-tpl-item-" + std::to_string(index) + "-" + std::to_string(item),
                                          "Item " + std::to_string(item)});
                }
                fixtures::seeds::addTemplate(snapshot, made, key);
            }
            return snapshot;
        });
    }

    std::unique_ptr<TemplatesPane> pane_;
    std::unique_ptr<TodoTemplateEditor> editor_;
};

TEST_F(TemplatesAtScaleTest, AThousandTemplatesScrollInThePaneAndFillTheMenu) {
    seedMany(1000);
    ASSERT_EQ(model().todoTemplates.get().size(), 1000U);
    pane_ = std::make_unique<TemplatesPane>(model(), timers());
    pane_->show();
    settle();
    LazyCardList& list = pane_->list();
    EXPECT_EQ(list.count(), 1000U);
    EXPECT_LT(list.liveKeys().size(), 100U) << "rows are made only near the viewport";
    // The last id in the model's order is the row farthest from the top, which has no widget until
    // the list scrolls to it.
    const std::string last = model().todoTemplates.get().back().id;
    ASSERT_TRUE(list.scrollToRow(last));
    // The layout is run by hand, so that the row's widget exists before it is asked for and
    // clicked.
    list.relayout();
    ASSERT_NE(pane_->row(last), nullptr);
    EXPECT_GT(list.scrollOffset(), 0);
    click(pane_->row(last));
    ASSERT_NE(pane_->editor(), nullptr);
    EXPECT_EQ(pane_->editor()->templateId(), last);

    // A template made now sorts last and is scrolled to.
    list.setScrollOffset(0);
    // Z sorts after the T of "Template", so with the list back at the top the new row starts far
    // outside the viewport. Only the pane's own scrolling can bring it in.
    typeInto(&pane_->nameField(), QStringLiteral("Zebra crossing"));
    press(&pane_->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !pane_->creating(); }));
    settle();
    list.relayout();
    ASSERT_EQ(model().todoTemplates.get().size(), 1001U);
    ASSERT_TRUE(pane_->selection().has_value());
    EXPECT_EQ(storedName(*pane_->selection()), "Zebra crossing");
    EXPECT_NE(pane_->row(*pane_->selection()), nullptr) << "the new row is in view";

    TemplatesMenu menu(model());
    settle();
    // 1000 seeded and one made by hand are 1001 templates, and the edit entry makes 1002.
    EXPECT_EQ(menuTexts(&menu).size(), 1002) << "every template and \"Edit Templates…\"";
}

// Most templates deleted by a sync, and the list scrolled before the pane
// has redrawn: its rows still come from what it showed.
TEST_F(TemplatesAtScaleTest, TheListScrolledBeforeItsRedrawShowsWhatItListed) {
    seedMany(1000);
    pane_ = std::make_unique<TemplatesPane>(model(), timers());
    pane_->show();
    settle();
    // The deletes are gathered in a local snapshot and set by hand, because elsewhere() settles at
    // the end and would let the pane redraw before the scroll.
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    // Indexes 100 to 999 are deleted, 900 in all, which leaves the 100 counted at the end.
    for (int index = 100; index < 1000; ++index) {
        snapshot =
            VaultWrites::deleteTodoTemplate("todo-tpl-many-" + std::to_string(index), std::move(snapshot), now());
    }
    model().remoteSnapshot.set(std::move(snapshot));
    model().loadCatalog();
    LazyCardList& list = pane_->list();
    // No settle has run since the load, so the model already holds 100 templates while the list
    // still has its old rows. The far end of those rows belongs to templates that are gone.
    list.setScrollOffset(list.contentHeight());
    list.relayout();
    EXPECT_FALSE(list.liveKeys().empty());
    // Only now may the pane catch up with the model; the count must not be read earlier.
    settle();
    EXPECT_EQ(list.count(), 100U);
}

TEST_F(TemplatesAtScaleTest, FiveHundredSubItemsAreShownMovedAndSaved) {
    seedMany(1, 500);
    const std::string id = model().todoTemplates.get().front().id;
    editor_ = std::make_unique<TodoTemplateEditor>(
        model(), id, [] {}, timers());
    editor_->show();
    settle();
    ASSERT_EQ(editor_->itemList().count(), 500U);
    // The list hands out plain widgets; the cast relies on its rows all being TemplateItemRow.
    auto* last = static_cast<TemplateItemRow*>(editor_->itemList().rows().back());
    // One step up takes the row from index 499 to 498. The pointer comparison below shows that the
    // widget itself moved and was not made anew.
    editor_->moveItem(last->itemId(), -1);
    settle();
    EXPECT_EQ(editor_->itemList().rows().at(498), last);
    advance(1s);
    // Titles count from 0, so the last of 500 is "Item 499". The template is never deleted here,
    // so the optional can be read without a check.
    ASSERT_TRUE(waitFor([&] { return stored(id)->items.at(498).title == "Item 499"; }));
    EXPECT_EQ(stored(id)->items.size(), 500U);
}

// With the service unreachable the change is still kept on this computer;
// the failed push is the model's error line, not the editor's.
TEST_F(TemplatesAtScaleTest, WithTheServiceDownTheSaveIsKeptHere) {
    const TodoTemplate travel = seedTemplate("Travel");
    // The template is seeded first, so only what follows meets the 503 answers.
    fake().addSwitch(fixtures::FakeSwitchPlan("/").status(503).count(100));
    editor_ = std::make_unique<TodoTemplateEditor>(
        model(), travel.id, [] {}, timers());
    editor_->show();
    typeInto(&editor_->nameField(), QStringLiteral(" light"));
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return storedName(travel.id) == "Travel light"; }));
    // The model's list alone would not show that the change was kept, so the stored snapshot is
    // opened with the vault's key and searched as well.
    const fixtures::MemoryVaultRecords& records = fixtures::AppModelParts::vaultRecords(model());
    ASSERT_TRUE(records.stored && records.stored->snapshot);
    bool kept = false;
    for (const TodoTemplate& each : VaultWrites::todoTemplates(*records.stored->snapshot, *model().dek.get())) {
        kept = kept || (each.id == travel.id && each.name == "Travel light");
    }
    EXPECT_TRUE(kept);
    EXPECT_FALSE(editor_->errorLabel().isVisible());
}

// The editor alone, its template deleted elsewhere: the fields stay as
// typed, and neither the wait nor leaving writes into the missing id.
TEST_F(TemplatesAtScaleTest, AnEditorWhoseTemplateIsGoneWritesNothing) {
    const TodoTemplate travel = seedTemplate("Travel");
    editor_ = std::make_unique<TodoTemplateEditor>(
        model(), travel.id, [] {}, timers());
    editor_->show();
    // This starts the one-second wait, so a change is pending when the template disappears.
    typeInto(&editor_->nameField(), QStringLiteral(" light"));
    deleteElsewhere(travel.id);
    // Two seconds outlast the wait, and the reset after it is the leaving. Both occasions for a
    // save have then passed before anything is checked.
    advance(2s);
    editor_.reset();
    settle();
    EXPECT_TRUE(model().todoTemplates.get().empty());
    const fixtures::MemoryVaultRecords& records = fixtures::AppModelParts::vaultRecords(model());
    ASSERT_TRUE(records.stored && records.stored->snapshot);
    EXPECT_TRUE(VaultWrites::todoTemplates(*records.stored->snapshot, *model().dek.get()).empty());
}

}  // namespace templates_at_scale_tests
}  // namespace vevu
