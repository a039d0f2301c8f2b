// The todo templates pane driven as a user drives it: the locked view, the
// make path with its guards, the list and its selection, and the editor it
// opens for the selection.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TemplateScreenTest.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/templates/TemplateListRow.hpp"
#include "Vevu/screens/templates/TemplatesPane.hpp"
#include "Vevu/screens/templates/TodoTemplateEditor.hpp"
#include "kit/LazyCardList.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {
namespace templates_pane_tests {

using namespace std::chrono_literals;

// Drives the pane through typed names, clicks on rows, arrow keys and direct calls, and checks
// what it shows against the model. The pane's selection is the hub: a click, an arrow key or a
// finished make sets it, and the editor on show follows it. A test seeds templates before or after
// open(), and choose() needs the pane that open() made. Changes from outside, such as a lock or a
// delete on another device, go through the model, and the pane has to follow them by itself.
class TemplatesPaneTest : public fixtures::TemplateScreenTest {
protected:
    void TearDown() override {
        // An editor still open in the pane may write its pending change as it goes, so the model
        // has to be standing when the pane is destroyed.
        pane_.reset();
        TemplateScreenTest::TearDown();
    }

    // The reference is good until the next open() or the teardown, since the pane belongs to the
    // fixture.
    TemplatesPane& open() {
        pane_ = std::make_unique<TemplatesPane>(model(), timers());
        pane_->show();
        settle();
        return *pane_;
    }
    // A click on the template's row.
    void choose(const std::string& id) {
        // A failed ASSERT returns from this helper only; the test that called it runs on. That is
        // why callers check the editor again before they use it.
        ASSERT_TRUE(pane_->list().scrollToRow(id));
        // A row far from the viewport has no widget, so the list is scrolled and laid out before
        // row() is asked for one.
        pane_->list().relayout();
        click(pane_->row(id));
        settle();
    }
    [[nodiscard]] std::vector<std::string> listedIds() const {
        std::vector<std::string> ids;
        // The keys come from the list's row data and not from its widgets, so rows out of view are
        // listed too.
        for (const LazyRow& row : pane_->list().rows()) ids.push_back(row.key);
        return ids;
    }

    std::unique_ptr<TemplatesPane> pane_;
};

TEST_F(TemplatesPaneTest, LockedShowsOnlyTheLockedViewAndDropsTheEditor) {
    const TodoTemplate travel = seedTemplate("Travel");
    TemplatesPane& pane = open();
    EXPECT_EQ(pane.size(), QSize(680, 460));
    // An editor has to be open before the lock; otherwise its absence afterwards would prove
    // nothing.
    choose(travel.id);
    ASSERT_NE(pane.editor(), nullptr);
    model().lockVault();
    settle();
    EXPECT_TRUE(pane.showsLocked());
    EXPECT_EQ(pane.editor(), nullptr);
    EXPECT_EQ(pane.lockedNotice().titleLabel().text(), QStringLiteral("Vevu is locked"));
    EXPECT_EQ(pane.lockedNotice().descriptionLabel().text(),
              QStringLiteral("Unlock Vevu to edit your todo templates."));
    EXPECT_EQ(pane.lockedNotice().icon(), QStringLiteral("lock"));
    EXPECT_FALSE(pane.nameField().isVisible());
}

TEST_F(TemplatesPaneTest, WithoutTemplatesTheEmptyStateStandsInForListAndCaption) {
    TemplatesPane& pane = open();
    EXPECT_TRUE(pane.showsEmptyState());
    EXPECT_EQ(pane.emptyState().titleLabel().text(), QStringLiteral("No templates yet"));
    EXPECT_EQ(pane.emptyState().icon(), QStringLiteral("checklist"));
    EXPECT_EQ(pane.emptyState().descriptionLabel().text(),
              QStringLiteral("Name one above. Then list the sub-items you always need, like passport, charger, and "
                             "meds."));
    EXPECT_FALSE(pane.caption().isVisible());
    EXPECT_EQ(pane.placeholder().text(), QStringLiteral("Pick a template to edit it."));
    EXPECT_TRUE(pane.placeholder().isVisible());
    // The template arrives while the pane is open, so this checks that the empty state gives way
    // without the pane being built again.
    seedTemplate("Travel");
    settle();
    EXPECT_FALSE(pane.showsEmptyState());
    EXPECT_TRUE(pane.caption().isVisible());
    EXPECT_EQ(pane.caption().text(), QStringLiteral("Use one from the Templates menu on Todos."));
}

TEST_F(TemplatesPaneTest, TheListShowsTheModelsTemplatesInItsOrder) {
    seedTemplate("Weekly review", {"Inbox zero", "Plan"});
    seedTemplate("Errands");
    TemplatesPane& pane = open();
    std::vector<std::string> expected;
    // The expected order is read from the model, so the test holds whatever rule the model sorts
    // by.
    for (const TodoTemplate& each : model().todoTemplates.get()) expected.push_back(each.id);
    EXPECT_EQ(listedIds(), expected);
    ASSERT_EQ(expected.size(), 2U);
    pane.list().relayout();
    TemplateListRow* weekly = nullptr;
    // The row is looked up by name, because its place in the list is not assumed here.
    for (const TodoTemplate& each : model().todoTemplates.get()) {
        if (each.name == "Weekly review") weekly = pane.row(each.id);
    }
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->summary(), QStringLiteral("2 sub-items"));
}

// Blank names never reach the model: the button is off and Return does
// nothing.
TEST_F(TemplatesPaneTest, ABlankNameCannotBeMade) {
    TemplatesPane& pane = open();
    // Nothing at all, spaces only, and a tab among spaces: the last two have a length above zero,
    // so a bare test for an empty text would let them through.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
        pane.nameField().setText(blank);
        settle();
        EXPECT_FALSE(pane.newButton().isEnabled()) << blank.toStdString();
        press(&pane.nameField(), Qt::Key_Return);
        // Read straight after the key, before any wait, so that a make that had begun would still
        // be seen in flight.
        EXPECT_FALSE(pane.creating());
    }
    EXPECT_TRUE(model().todoTemplates.get().empty());
    EXPECT_EQ(pane.newButton().text(), QStringLiteral("New"));
    EXPECT_EQ(pane.nameField().placeholderText(), QStringLiteral("Travel packing, grocery run…"));
}

// A make in flight blocks a second; once made, the field empties, the new
// template is selected and open, and an earlier message is gone.
TEST_F(TemplatesPaneTest, NewMakesOneTemplateSelectsItAndOpensIt) {
    TemplatesPane& pane = open();
    // Two spaces before and one after: the stored name and the editor's title below are expected
    // without them.
    typeInto(&pane.nameField(), QStringLiteral("  Travel packing "));
    ASSERT_TRUE(pane.newButton().isEnabled());
    // Nothing waits between this key and the waitFor below, so the further attempts all fall
    // within the first make.
    QTest::keyClick(&pane.nameField(), Qt::Key_Return);
    EXPECT_TRUE(pane.creating());
    EXPECT_FALSE(pane.newButton().isEnabled());
    pane.newButton().click();
    // The button is already off, so a click on it does nothing. This direct call gets past the
    // button and the field and reaches the pane's own guard.
    pane.create();
    QTest::keyClick(&pane.nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !pane.creating(); }));
    settle();
    ASSERT_EQ(model().todoTemplates.get().size(), 1U) << "one make while one is in flight";
    // A copy, so that it stays valid if the model replaces its list later.
    const TodoTemplate made = model().todoTemplates.get().front();
    EXPECT_EQ(made.name, "Travel packing");
    // The selection is optional; an empty one would compare unequal and fail here, without a
    // separate check.
    EXPECT_EQ(pane.selection(), made.id);
    EXPECT_EQ(pane.nameField().text(), QString());
    EXPECT_FALSE(pane.errorLabel().isVisible());
    ASSERT_NE(pane.editor(), nullptr);
    EXPECT_EQ(pane.editor()->templateId(), made.id);
    EXPECT_EQ(pane.editor()->titleField().text(), QStringLiteral("Travel packing"));
    EXPECT_TRUE(pane.editor()->state().draft().items.empty());
    ASSERT_NE(pane.row(made.id), nullptr);
    EXPECT_TRUE(pane.row(made.id)->selected());
    EXPECT_TRUE(readingOf(*pane.row(made.id)).state.selected);
}

TEST_F(TemplatesPaneTest, AFailedMakeKeepsTheNameAndShowsTheMessageInRed) {
    TemplatesPane& pane = open();
    typeInto(&pane.nameField(), QStringLiteral("Travel"));
    // The key is kept aside so that the vault can be opened again after the refusal.
    const std::optional<crypto::SymmetricKey> key = model().dek.get();
    // The order matters: the make starts while the key is there, and the key is taken before the
    // write gets to run. The refusal then comes from the write and not from the pane.
    pane.create();
    model().dek.set(std::nullopt);  // locked before the write ran: refused
    ASSERT_TRUE(waitFor([&] { return !pane.creating(); }));
    // The key is back before the pane settles, so the checks below see the message in an unlocked
    // pane.
    model().dek.set(key);
    settle();
    EXPECT_TRUE(pane.errorLabel().isVisible());
    EXPECT_EQ(pane.errorLabel().text(), QStringLiteral("Unlock your vault first."));
    EXPECT_EQ(pane.errorLabel().colorRole(), ColorRole::red);
    EXPECT_EQ(pane.nameField().text(), QStringLiteral("Travel"));
    // The name is still there and no make is in flight, so the user can try again at once.
    EXPECT_TRUE(pane.newButton().isEnabled());
    EXPECT_EQ(pane.selection(), std::nullopt);
}

// Another selection writes the old editor's change on leaving and starts the
// new editor from its own template.
TEST_F(TemplatesPaneTest, SelectingAnotherTemplateSavesTheOldEditorAndStartsAfresh) {
    const TodoTemplate travel = seedTemplate("Travel");
    const TodoTemplate errands = seedTemplate("Errands", {"Bank"});
    TemplatesPane& pane = open();
    choose(travel.id);
    ASSERT_NE(pane.editor(), nullptr);
    // The clock is not advanced in this test, so the one-second wait cannot end. The write
    // expected below can only come from leaving the editor.
    typeInto(&pane.editor()->nameField(), QStringLiteral(" light"));
    choose(errands.id);
    ASSERT_TRUE(waitFor([&] { return storedName(travel.id) == "Travel light"; }));
    ASSERT_NE(pane.editor(), nullptr);
    // The new editor must show its own template's name, with nothing of the text typed into the
    // old one.
    EXPECT_EQ(pane.editor()->templateId(), errands.id);
    EXPECT_EQ(pane.editor()->nameField().text(), QStringLiteral("Errands"));
    EXPECT_FALSE(pane.row(travel.id)->selected());
    EXPECT_TRUE(pane.row(errands.id)->selected());
    // The row keeps the focus while the selection goes; a click selects it
    // again.
    pane.select(std::nullopt);
    settle();
    ASSERT_TRUE(pane.row(errands.id)->hasFocus());
    // The row has the focus already, so this click brings no change of focus. A row that selected
    // only on gaining the focus would fail here.
    click(pane.row(errands.id));
    EXPECT_EQ(pane.selection(), errands.id);
}

TEST_F(TemplatesPaneTest, UpAndDownWalkTheListAndSelect) {
    seedTemplate("Alpha");
    seedTemplate("Beta");
    seedTemplate("Gamma");
    TemplatesPane& pane = open();
    // The ids are taken in the order the list shows them, so the steps below hold whichever
    // template comes first.
    const std::vector<std::string> ids = listedIds();
    choose(ids.front());
    press(pane.row(ids.front()), Qt::Key_Down);
    settle();
    EXPECT_EQ(pane.selection(), ids.at(1));
    // Down goes from index 1 to 2 and Up back to 1, with no settling asked for in between. The
    // editor must end on the last selection and not on the one passed through.
    press(pane.row(ids.at(1)), Qt::Key_Down);
    press(pane.row(ids.at(2)), Qt::Key_Up);
    settle();
    EXPECT_EQ(pane.selection(), ids.at(1));
    ASSERT_NE(pane.editor(), nullptr);
    EXPECT_EQ(pane.editor()->templateId(), ids.at(1));
}

TEST_F(TemplatesPaneTest, ADeleteInTheEditorClearsTheSelection) {
    const TodoTemplate travel = seedTemplate("Travel");
    TemplatesPane& pane = open();
    choose(travel.id);
    ASSERT_NE(pane.editor(), nullptr);
    // Called directly, which skips the question; the editor's own tests cover that.
    pane.editor()->deleteTemplate();
    ASSERT_TRUE(waitFor([&] { return pane.editor() == nullptr; }));
    EXPECT_EQ(pane.selection(), std::nullopt);
    EXPECT_TRUE(pane.placeholder().isVisible());
    // Travel was the only template, so its delete brings back the empty state along with the
    // placeholder.
    EXPECT_TRUE(pane.showsEmptyState());
}

// Deleted on another device: the selection keeps its id, no row shows it,
// and nothing is written into the missing template.
TEST_F(TemplatesPaneTest, ASelectedTemplateDeletedElsewhereLeavesThePlaceholder) {
    const TodoTemplate travel = seedTemplate("Travel");
    seedTemplate("Errands");
    TemplatesPane& pane = open();
    choose(travel.id);
    // This leaves a change pending, so the editor has something it could wrongly write when it
    // goes.
    typeInto(&pane.editor()->nameField(), QStringLiteral(" light"));
    deleteElsewhere(travel.id);
    // deleteElsewhere() settles before it returns, so the editor must be gone already, without a
    // further wait.
    EXPECT_EQ(pane.editor(), nullptr);
    EXPECT_EQ(pane.selection(), travel.id);
    EXPECT_TRUE(pane.placeholder().isVisible());
    // Two seconds are longer than the wait before a save, so a late write would have brought
    // Travel back by now. Errands is the one template left.
    advance(2s);
    EXPECT_FALSE(stored(travel.id).has_value());
    EXPECT_EQ(model().todoTemplates.get().size(), 1U);
}

TEST_F(TemplatesPaneTest, EveryControlOfThePaneAndItsEditorIsNamed) {
    // The template has sub-items and is opened below, so the search also covers the item rows and
    // their buttons.
    const TodoTemplate travel = seedTemplate("Travel", {"Passport", "Charger"});
    TemplatesPane& pane = open();
    choose(travel.id);
    ASSERT_NE(pane.editor(), nullptr);
    for (QWidget* unnamed : fixtures::unnamedInteractiveWidgets(pane)) {
        // ADD_FAILURE does not stop the test, so one run reports every unnamed widget.
        ADD_FAILURE() << "an unnamed " << unnamed->metaObject()->className();
    }
    EXPECT_EQ(readingOf(pane.editor()->nameField()).name, QStringLiteral("Template name"));
    EXPECT_EQ(readingOf(pane.editor()->titleField()).name, QStringLiteral("Todo title"));
    const QString travelRow = readingOf(*pane.row(travel.id)).name;
    // The row's spoken name is the template's name and its summary, joined by a comma.
    EXPECT_EQ(travelRow, QStringLiteral("Travel, 2 sub-items"));
}

}  // namespace templates_pane_tests
}  // namespace vevu
