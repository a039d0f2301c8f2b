// The brain editor sheet driven as a user drives it, over an open vault:
// what it offers, what it sends to the model, and what it shows of the
// model's answer.
#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrganizerFixture.hpp"
#include "Vevu/screens/organizer/BrainEditor.hpp"
#include "Vevu/screens/organizer/ChoiceGrid.hpp"
#include "Vevu/screens/organizer/ParentPicker.hpp"
#include "Vevu/screens/organizer/WebLinkRow.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {
namespace {

using fixtures::OrganizerTest;

// Opens a BrainEditor over the fixture's model, works it by typing, clicking and pressing keys,
// then reads the outcome from the sheet and from the model's brains. editor_ holds one sheet at a
// time: openEditor and openNew replace it, which ends the life of an editor reference obtained
// earlier. Writes finish after the event that started them, so tests go through save() or waitFor
// before they look at the model. Changes made elsewhere are played by altering the model while the
// sheet is open.
class BrainEditorTest : public OrganizerTest {
protected:
    // A bare id opens an existing brain, which has to be in the model already for the sheet to
    // show it.
    BrainEditor& openEditor(const std::string& brainId) {
        editor_ = std::make_unique<BrainEditor>(model(), brainId);
        return open(editor_);
    }
    // The NewBrain wrapper keeps a parent's id from being taken for the id of a brain to edit.
    // Without a parent the new brain starts at the top level.
    BrainEditor& openNew(std::optional<std::string> parentId = std::nullopt) {
        editor_ = std::make_unique<BrainEditor>(model(), NewBrain{std::move(parentId)});
        return open(editor_);
    }
    // Empties the field first, so that it ends up holding exactly the given text whatever name was
    // stored.
    void name(BrainEditor& editor, const QString& text) {
        editor.nameField()->clear();
        typeInto(editor.nameField(), text);
    }
    // Gives the accessible name of the chosen cell, or nothing when the grid has no choice.
    // chosen() is an index into cells(), while the names count from 1.
    [[nodiscard]] static std::optional<QString> chosenName(const ChoiceGrid& grid) {
        if (!grid.chosen()) return std::nullopt;
        return grid.cells()[static_cast<std::size_t>(*grid.chosen())]->accessibleName();
    }
    // The id is built from the name, so names must differ within a test. The time given is ten
    // milliseconds before now().
    Brain brainColored(const std::string& name, const std::string& color, std::optional<std::string> emoji = {}) {
        return seedBrain(Brain::personal("brain-" + name, name, color, std::move(emoji), std::nullopt, now() - 10));
    }

    std::unique_ptr<BrainEditor> editor_;
};

TEST_F(BrainEditorTest, ANewBrainStartsOnTheDefaultColourWithoutAMarkAndSavesTrimmed) {
    BrainEditor& editor = openNew();
    // The second swatch is the default; untouched, it is saved below as #2A9D8F.
    EXPECT_EQ(chosenName(*editor.colorGrid()), QStringLiteral("Color 2 of 24"));
    EXPECT_EQ(chosenName(*editor.markGrid()), QStringLiteral("No emoji"));
    // Saving is off because the name is still empty.
    EXPECT_FALSE(editor.buttons().saveButton()->isEnabled());
    EXPECT_EQ(editor.size(), QSize(460, 640));

    name(editor, QStringLiteral("  Garden  "));
    ASSERT_TRUE(save(editor));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The lookup is for the bare word, so the two spaces on either side must have been removed
    // before the write.
    const std::optional<Brain> made = brainNamed("Garden");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->color, "#2A9D8F");
    EXPECT_EQ(made->emoji, std::nullopt);
    EXPECT_EQ(made->parentId, std::nullopt);
}

TEST_F(BrainEditorTest, ABlankNameCannotBeSavedAndReturnDoesNothing) {
    BrainEditor& editor = openNew();
    typeInto(editor.nameField(), QStringLiteral("   "));
    EXPECT_FALSE(editor.buttons().saveButton()->isEnabled());
    // The count is taken before Return, so that a brain filed under a blank name would show as one
    // more.
    const std::size_t before = model().brains->size();
    press(editor.nameField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.isBusy());
    EXPECT_EQ(model().brains->size(), before);
    // Return in the field saves once there is a name.
    typeInto(editor.nameField(), QStringLiteral("Garden"));
    press(editor.nameField(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return !editor.isVisible(); }));
    EXPECT_TRUE(brainNamed("Garden"));
}

TEST_F(BrainEditorTest, EscapeClosesWithoutWriting) {
    const Brain work = seedBrain("Work");
    BrainEditor& editor = openEditor(work.id);
    name(editor, QStringLiteral("Office"));
    click(find<QAbstractButton>(*editor_, QStringLiteral("Color 5 of 24")));
    press(editor.nameField(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    // Gives a write that was started after all the time to land, so that the comparison below
    // would catch it.
    settle();
    // Compares the whole brain, so the typed name and the clicked colour must both have been
    // dropped.
    EXPECT_EQ(brainWithId(work.id), work);
}

// The palette is matched without regard to case, and a colour the user does
// not touch is sent back as it was written.
TEST_F(BrainEditorTest, AStoredColourShowsItsSwatchAndKeepsItsSpelling) {
    struct Case {
        std::string stored;
        std::optional<QString> shown;
    };
    // The first two colours are swatches 2 and 12 in another letter case. The third is not in the
    // palette, so the grid shows no choice, and saving must still keep it.
    for (const Case& scenario : std::vector<Case>{{"#2a9d8f", QStringLiteral("Color 2 of 24")},
                                                  {"#e9C46a", QStringLiteral("Color 12 of 24")},
                                                  {"#123456", std::nullopt}}) {
        SCOPED_TRACE(scenario.stored);
        // substr(1) drops the # and leaves names such as Odd2a9d8f, which give the rounds
        // different ids.
        const Brain brain = brainColored("Odd" + scenario.stored.substr(1), scenario.stored);
        BrainEditor& editor = openEditor(brain.id);
        EXPECT_EQ(chosenName(*editor.colorGrid()), scenario.shown);
        // Changes only the name, so the save has something to write while the colour stays
        // untouched.
        name(editor, QStringLiteral("Renamed ") + QString::fromStdString(scenario.stored));
        ASSERT_TRUE(save(editor));
        EXPECT_EQ(brainWithId(brain.id)->color, scenario.stored);
    }
}

TEST_F(BrainEditorTest, AChosenSwatchIsSavedInThePalettesSpelling) {
    // Stored in lower case, so that the upper-case value after the click must come from the
    // palette.
    const Brain brain = brainColored("Work", "#2a9d8f");
    BrainEditor& editor = openEditor(brain.id);
    click(find<QAbstractButton>(*editor_, QStringLiteral("Color 3 of 24")));
    EXPECT_EQ(chosenName(*editor.colorGrid()), QStringLiteral("Color 3 of 24"));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(brainWithId(brain.id)->color, "#118AB2");
}

TEST_F(BrainEditorTest, TheChosenMarkIsSaved) {
    struct Case {
        QString cell;
        std::optional<std::string> saved;
    };
    // The two drawn marks are stored as words, an emoji as the character itself, and No emoji as
    // no value.
    for (const Case& scenario : std::vector<Case>{{QStringLiteral("Triangles mark"), "triforce"},
                                                  {QStringLiteral("Code mark"), "code"},
                                                  {QStringLiteral("No emoji"), std::nullopt},
                                                  {QStringLiteral("\U0001F331"), "\U0001F331"}}) {
        SCOPED_TRACE(scenario.cell.toStdString());
        // The number of brains grows by one with each round, which keeps the names and ids apart.
        // The brain starts with an emoji, so the No emoji case has something to remove.
        const Brain brain = brainColored("Marked" + std::to_string(model().brains->size()), "#2A9D8F", "\U0001F3E1");
        BrainEditor& editor = openEditor(brain.id);
        EXPECT_EQ(chosenName(*editor.markGrid()), QStringLiteral("\U0001F3E1"));
        click(find<QAbstractButton>(*editor_, scenario.cell));
        EXPECT_EQ(chosenName(*editor.markGrid()), scenario.cell);
        ASSERT_TRUE(save(editor));
        EXPECT_EQ(brainWithId(brain.id)->emoji, scenario.saved);
    }
}

// The grids are radio groups: each cell reads as a radio button, the chosen
// one as checked, and the arrows move the choice along rows and columns.
TEST_F(BrainEditorTest, TheGridsAreRadioGroupsMovedWithTheArrowKeys) {
    BrainEditor& editor = openNew();
    auto* second = find<QAbstractButton>(*editor_, QStringLiteral("Color 2 of 24"));
    ASSERT_NE(second, nullptr);
    // Reads the cell as assistive technology would, where role and checked state stand for what
    // the eye sees.
    const fixtures::AccessibleReading reading = readingOf(*second);
    EXPECT_EQ(reading.role, QAccessible::RadioButton);
    EXPECT_TRUE(reading.state.checked);
    EXPECT_FALSE(readingOf(*find<QAbstractButton>(*editor_, QStringLiteral("Color 1 of 24"))).state.checked);

    second->setFocus();
    press(second, Qt::Key_Right);
    EXPECT_EQ(chosenName(*editor.colorGrid()), QStringLiteral("Color 3 of 24"));
    EXPECT_EQ(editor.color(), "#118AB2");
    // Right moved the focus along with the choice, so the next key goes to whichever cell has the
    // focus. Down goes from 3 to 15, one row of twelve further.
    press(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(chosenName(*editor.colorGrid()), QStringLiteral("Color 15 of 24"));
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Color 15 of 24"));
    // No row below the last: the choice stays.
    press(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(chosenName(*editor.colorGrid()), QStringLiteral("Color 15 of 24"));

    auto* none = find<QAbstractButton>(*editor_, QStringLiteral("No emoji"));
    none->setFocus();
    // The mark grid begins with No emoji, then triforce, then code, so two steps to the right
    // reach code.
    press(none, Qt::Key_Right);
    EXPECT_EQ(editor.emoji(), std::optional<std::string>("triforce"));
    press(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(editor.emoji(), std::optional<std::string>("code"));
    // Only the chosen cell of a grid takes Tab.
    EXPECT_EQ(find<QAbstractButton>(*editor_, QStringLiteral("Code mark"))->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(find<QAbstractButton>(*editor_, QStringLiteral("No emoji"))->focusPolicy(), Qt::ClickFocus);
}

TEST_F(BrainEditorTest, TheParentPickerOffersOnlyWhatKeepsThreeLevels) {
    // Builds Work / Clients / Acme, three levels deep, and Home / Errands, two levels deep.
    const Brain work = seedBrain("Work");
    const Brain clients = seedBrain("Clients", work.id);
    seedBrain("Acme", clients.id);
    const Brain home = seedBrain("Home");
    const Brain errands = seedBrain("Errands", home.id);

    // Home brings Errands along, so it fits only beneath a top-level brain: Work / Home / Errands
    // makes three levels, while under Clients it would be four. Home and its own child are not
    // offered either.
    EXPECT_EQ(pickerTexts(*openEditor(home.id).parentPicker()),
              (QStringList{QStringLiteral("Top level"), QStringLiteral("Inbox"), QStringLiteral("Work")}));
    // Work already carries two levels below itself, so any parent would push Acme to a fourth.
    EXPECT_EQ(pickerTexts(*openEditor(work.id).parentPicker()), QStringList{QStringLiteral("Top level")});
    // Errands has no children and may go under a second-level brain. Acme is on the third level
    // and is left out.
    EXPECT_EQ(pickerTexts(*openEditor(errands.id).parentPicker()),
              (QStringList{QStringLiteral("Top level"), QStringLiteral("Home"), QStringLiteral("Inbox"),
                           QStringLiteral("Work"), QStringLiteral("Work / Clients")}));
    // Picking moves the brain.
    BrainEditor& editor = openEditor(errands.id);
    editor.parentPicker()->setFocus();
    // End jumps to the last entry, which is Work / Clients in the list above.
    QTest::keyClick(editor.parentPicker(), Qt::Key_End);
    settle();
    EXPECT_EQ(editor.parentId(), std::optional(clients.id));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(brainWithId(errands.id)->parentId, std::optional(clients.id));
}

TEST_F(BrainEditorTest, ANewBrainInsideAParentStartsThereAndIsMadeThere) {
    const Brain work = seedBrain("Work");
    BrainEditor& editor = openNew(work.id);
    // The parent passed in is already selected before the user touches the picker.
    EXPECT_EQ(editor.parentPicker()->currentText(), QStringLiteral("Work"));
    name(editor, QStringLiteral("Clients"));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(brainNamed("Clients")->parentId, std::optional(work.id));
}

// A parent the choices lack is shown, not chosen, and sent back as it was.
TEST_F(BrainEditorTest, AStoredParentThatIsNotOfferedIsKeptAndSentBack) {
    Brain family = Brain::personal("brain-family", "Family", "#2A9D8F", std::nullopt, std::nullopt, now() - 10);
    // The shared id is what makes Family a shared brain, and a shared brain is not offered as a
    // parent.
    family.sharedId = "share-family";
    seedBrain(family);
    const Brain work = seedBrain("Work");
    const Brain clients = seedBrain("Clients", work.id);
    const Brain acme = seedBrain("Acme", clients.id);
    struct Case {
        std::string name;
        std::string parentId;
        QString shown;  // where the picker says the brain stands
    };
    // Three reasons for a parent to be lacking: it is not in the model, so there is no name to
    // show; it is shared; or it is on the third level, where a child would be on a fourth.
    for (const Case& scenario : std::vector<Case>{{"UnderGone", "brain-gone", QString()},
                                                  {"UnderShared", family.id, QStringLiteral("Family")},
                                                  {"UnderThird", acme.id, QStringLiteral("Work / Clients / Acme")}}) {
        SCOPED_TRACE(scenario.name);
        const Brain brain = seedBrain(scenario.name, scenario.parentId);
        BrainEditor& editor = openEditor(brain.id);
        // -1 is a combo box without a selection, the state in which it shows its placeholder text.
        EXPECT_EQ(editor.parentPicker()->currentIndex(), -1);
        EXPECT_EQ(editor.parentPicker()->placeholderText(), scenario.shown);
        EXPECT_FALSE(offersParent(editor.parentPicker()->choices(), scenario.parentId));
        // Only the name changes, so the parent that comes back from the save is the one the sheet
        // kept.
        name(editor, QString::fromStdString(scenario.name + " renamed"));
        ASSERT_TRUE(save(editor));
        EXPECT_EQ(editor.failure(), std::nullopt);
        const std::optional<Brain> saved = brainWithId(brain.id);
        EXPECT_EQ(saved->name, scenario.name + " renamed");
        EXPECT_EQ(saved->parentId, std::optional(scenario.parentId));
    }
}

TEST_F(BrainEditorTest, TheInboxStaysAtTheRootAndCannotBeRemoved) {
    BrainEditor& editor = openEditor(inbox().id);
    EXPECT_NE(find<TextLabel>(*editor_, QStringLiteral("Inbox stays at the root. It is the fallback brain.")), nullptr);
    // isVisibleTo asks whether the widget would show along with the sheet, so the answer does not
    // depend on the sheet itself being on screen.
    EXPECT_FALSE(editor.parentPicker()->isVisibleTo(editor_.get()));
    EXPECT_FALSE(editor.removeButton()->isVisibleTo(editor_.get()));
    EXPECT_FALSE(editor.sharingRow().isVisibleTo(editor_.get()));
    // With no default chosen, the inbox is the default.
    EXPECT_EQ(editor.defaultButton()->text(), QStringLiteral("Default for new vevus"));
    // The button is off for the brain that is the default already, as there is nothing left to
    // choose.
    EXPECT_FALSE(editor.defaultButton()->isEnabled());

    name(editor, QStringLiteral("Capture"));
    ASSERT_TRUE(save(editor));
    const std::optional<Brain> saved = brainWithId(inbox().id);
    EXPECT_EQ(saved->name, "Capture");
    EXPECT_EQ(saved->parentId, std::nullopt);
}

TEST_F(BrainEditorTest, MakeDefaultFollowsTheModelAndLeavesTheSheetOpen) {
    const Brain work = seedBrain("Work");
    BrainEditor& editor = openEditor(work.id);
    ASSERT_TRUE(editor.defaultButton()->isEnabled());
    EXPECT_EQ(editor.defaultButton()->text(), QStringLiteral("Make Default"));
    click(editor.defaultButton());
    // The click only starts the change. The button turns off once the model reports the new
    // default, so the test waits for that before reading the model.
    ASSERT_TRUE(waitFor([&] { return !editor.defaultButton()->isEnabled(); }));
    EXPECT_EQ(model().defaultBrainId(), work.id);
    EXPECT_EQ(editor.defaultButton()->text(), QStringLiteral("Default for new vevus"));
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(BrainEditorTest, SharingOpensTheWebPageAndItsFooterNamesTheSavedName) {
    const Brain work = seedBrain("Work");
    BrainEditor& editor = openEditor(work.id);
    ASSERT_TRUE(editor.sharingRow().isVisibleTo(editor_.get()));
    EXPECT_EQ(editor.sharingRow().accessibleName(), QStringLiteral("Share on ") + host());
    EXPECT_EQ(editor.sharingRow().accessibleDescription(), QStringLiteral("Opens ") + host() + " in your browser");
    name(editor, QStringLiteral("Office"));
    // The field says Office by now, but the footer keeps to the stored name, since that is the one
    // others would be invited to.
    EXPECT_NE(find<TextLabel>(*editor_, QStringLiteral("Share Work with another Vevuer on ") + host() + "."), nullptr);

    click(&editor.sharingRow());
    const std::string page = model().identity->endpoints().webOrigin.text();
    ASSERT_FALSE(shell().calls.empty());
    // Trailing slashes are cut from the origin so that exactly one stands before settings: for
    // "a//" the last other character is at 0, and substr(0, 1) leaves "a". The shell records each
    // opening as "open " and the address.
    EXPECT_EQ(shell().calls.back(), "open " + page.substr(0, page.find_last_not_of('/') + 1) + "/settings/brains");
    EXPECT_TRUE(editor.isVisible());

    // Signed out, there is no link.
    model().account.set(std::nullopt);
    settle();
    EXPECT_FALSE(editor.sharingRow().isVisibleTo(editor_.get()));
}

TEST_F(BrainEditorTest, ASharedBrainIsReadOnlyWithDone) {
    Brain family = Brain::personal("brain-family", "Family", "#2A9D8F", "\U0001F3E1", std::nullopt, now() - 10);
    family.sharedId = "share-family";
    seedBrain(family);
    BrainEditor& editor = openEditor(family.id);
    EXPECT_EQ(editor.size(), QSize(460, 320));
    // For a shared brain the editing widgets are not made at all, so these accessors return null
    // and callers have to allow for that.
    EXPECT_EQ(editor.nameField(), nullptr);
    EXPECT_EQ(editor.colorGrid(), nullptr);
    EXPECT_EQ(editor.parentPicker(), nullptr);
    EXPECT_EQ(editor.buttons().saveButton(), nullptr);
    EXPECT_EQ(editor.buttons().cancelButton().text(), QStringLiteral("Done"));
    // Unlike the name field and the grids, this button does exist and is merely hidden.
    EXPECT_FALSE(editor.defaultButton()->isVisibleTo(editor_.get()));
    EXPECT_NE(find<TextLabel>(*editor_, QStringLiteral("Family")), nullptr);
    EXPECT_NE(
        find<TextLabel>(*editor_,
                        QStringLiteral("Shared brains stay with the people on them. Edit this one on ") + host() + "."),
        nullptr);
    EXPECT_EQ(editor.sharingRow().accessibleName(), QStringLiteral("Sharing on ") + host());
    // Done is the cancel button under another title, so closing this way counts as rejected.
    click(&editor.buttons().cancelButton());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

TEST_F(BrainEditorTest, RemovalAsksFirstAndKeepChangesNothing) {
    const Brain work = seedBrain("Work");
    BrainEditor& editor = openEditor(work.id);
    click(editor.removeButton());
    // The question does not block: click returns while the box is still open, otherwise the test
    // could not go on to answer it.
    QMessageBox* confirmation = editor.confirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Remove this brain?"));
    EXPECT_EQ(confirmation->informativeText(),
              QStringLiteral("Its vevus and todos move to Inbox. Brains nested in it move up a level."));
    click(find<QPushButton>(*confirmation, QStringLiteral("Keep")));
    EXPECT_TRUE(brainWithId(work.id));
    EXPECT_TRUE(editor.isVisible());

    // Keeping the brain must leave the button usable, and a second press has to ask anew.
    click(editor.removeButton());
    ASSERT_NE(editor.confirmation(), nullptr);
    click(find<QPushButton>(*editor.confirmation(), QStringLiteral("Remove")));
    // The sheet closes only when the model has answered the removal, hence the wait. Unlike
    // Escape, this ends as accepted.
    ASSERT_TRUE(waitFor([&] { return !editor.isVisible(); }));
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_FALSE(brainWithId(work.id));
}

// The model refuses writes while the vault is locked: the sheet stays open
// with the model's sentence in red, and the next save clears it first.
TEST_F(BrainEditorTest, ALockedVaultKeepsTheSheetOpenWithTheModelsMessage) {
    const Brain work = seedBrain("Work");
    BrainEditor& editor = openEditor(work.id);
    // A copy of the key, taken before it is cleared, so that the vault can be unlocked again
    // below. The model counts as locked while dek is empty.
    const std::optional<crypto::SymmetricKey> key = model().dek.get();
    model().dek.set(std::nullopt);
    name(editor, QStringLiteral("Office"));
    // save() returns true although the model refuses the write, so its result says nothing about
    // whether the brain was stored; failure() does.
    ASSERT_TRUE(save(editor));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.failure(), QStringLiteral("Unlock your vault first."));
    EXPECT_EQ(editor.nameFooter()->text(), QStringLiteral("Unlock your vault first."));
    EXPECT_EQ(editor.nameFooter()->colorRole(), ColorRole::red);
    EXPECT_EQ(brainWithId(work.id)->name, "Work");

    model().dek.set(key);
    // The field still holds Office from before, so unlocking is enough and nothing has to be typed
    // again.
    ASSERT_TRUE(save(editor));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(brainWithId(work.id)->name, "Office");
}

TEST_F(BrainEditorTest, ABrainRemovedElsewhereWhileOpenIsReportedGone) {
    const Brain work = seedBrain("Work");
    const Brain home = seedBrain("Home");
    BrainEditor& editor = openEditor(home.id);
    // Makes sure Work was on offer to begin with; otherwise its absence after the removal would
    // prove nothing.
    ASSERT_TRUE(offersParent(editor.parentPicker()->choices(), work.id));
    dropBrainElsewhere(work.id);
    // The choices follow the model.
    EXPECT_FALSE(offersParent(editor.parentPicker()->choices(), work.id));

    // Now the edited brain itself goes, while the sheet still holds its id.
    dropBrainElsewhere(home.id);
    name(editor, QStringLiteral("House"));
    ASSERT_TRUE(save(editor));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.failure(), QStringLiteral("That is gone. It may have been deleted on another device."));
    // Saving must not bring the removed brain back under its new name.
    EXPECT_FALSE(brainNamed("House"));
}

TEST_F(BrainEditorTest, AVeryLongNameIsSavedWhole) {
    BrainEditor& editor = openNew();
    const QString longName(10'000, QChar(u'a'));
    // Set in one step instead of 10,000 key presses. The length stays below QLineEdit's default
    // limit of 32,767, so the field does not cut it.
    editor.nameField()->setText(longName);
    settle();
    EXPECT_TRUE(editor.buttons().saveButton()->isEnabled());
    ASSERT_TRUE(save(editor));
    EXPECT_TRUE(brainNamed(longName.toStdString()));
}

// With the service unreachable the brain is still filed on this computer;
// the failed push is the model's error line, not the sheet's.
TEST_F(BrainEditorTest, WithTheServiceDownTheSaveIsKeptHere) {
    // In place before the save, so that the push it causes meets the 503. A count of 100 lets
    // repeated requests fail as well.
    fake().addSwitch(fixtures::FakeSwitchPlan("/").status(503).count(100));
    BrainEditor& editor = openNew();
    name(editor, QStringLiteral("Offline"));
    ASSERT_TRUE(save(editor));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.failure(), std::nullopt);
    EXPECT_TRUE(brainNamed("Offline"));
}

// A large vault's parents are derived when the editor opens and when the
// brains change, never as the name is typed.
TEST_F(BrainEditorTest, ParentChoicesOfALargeVaultAreNotDerivedPerKeystroke) {
    // The brains are added to one snapshot and loaded together, which spares a separate seeding
    // for each of the 300.
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    for (int top = 0; top < 100; ++top) {
        const std::string id = "brain-top-" + std::to_string(top);
        snapshot.brains.push_back(
            Brain::personal(id, "Top " + std::to_string(top), "#2A9D8F", std::nullopt, std::nullopt, now() - 10));
        for (int child = 0; child < 2; ++child) {
            // A child's id is its parent's with -0 or -1 appended, and the parent's id is passed
            // along to nest it.
            snapshot.brains.push_back(Brain::personal(id + "-" + std::to_string(child),
                                                      "Child " + std::to_string(child), "#2A9D8F", std::nullopt, id,
                                                      now() - 10));
        }
    }
    model().remoteSnapshot.set(std::move(snapshot));
    model().loadCatalog();
    settle();
    // 100 top brains, 200 children and the inbox make 301.
    ASSERT_EQ(model().brains->size(), 301U);

    BrainEditor& editor = openNew();
    // A new brain has no children, so brains of the first and second level may all be its parent:
    // 301 of them and the Top level entry make 302.
    EXPECT_EQ(editor.parentPicker()->count(), 302);
    int refills = 0;
    QAbstractItemModel* entries = editor.parentPicker()->model();
    // Listens for insertions, removals and resets, so that a refill is noticed whichever way the
    // picker does it. The connections come after the editor has opened, which leaves the first
    // filling out of the count.
    QObject::connect(entries, &QAbstractItemModel::rowsInserted, [&] { ++refills; });
    QObject::connect(entries, &QAbstractItemModel::rowsRemoved, [&] { ++refills; });
    QObject::connect(entries, &QAbstractItemModel::modelReset, [&] { ++refills; });
    typeInto(editor.nameField(), QStringLiteral("Quarterly planning"));
    EXPECT_EQ(refills, 0);
    // A change of the brains refills once.
    seedBrain("Late");
    settle();
    // Not an exact number, since a single refill may both remove and insert rows and so raise
    // several signals.
    EXPECT_GT(refills, 0);
    EXPECT_EQ(editor.parentPicker()->count(), 303);
}

// Busy from the press until the model answers: the save button is
// disabled and a second press starts no second write.
TEST_F(BrainEditorTest, ASecondSaveWhileTheFirstRunsWritesNothingMore) {
    BrainEditor& editor = openNew();
    name(editor, QStringLiteral("Garden"));
    QPushButton* saveButton = editor.buttons().saveButton();
    // A bare click rather than save(), so that the test can look at the sheet before the answer is
    // in.
    QTest::mouseClick(saveButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor.isBusy());
    EXPECT_FALSE(saveButton->isEnabled());
    // Return takes a different way to saving than the button, so being busy has to stop it too.
    QTest::keyClick(editor.nameField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitFor([&] { return !editor.isVisible(); }));
    // Counts by name over the whole list: a second write would have left two brains called Garden.
    EXPECT_EQ(std::ranges::count(model().brains.get(), std::string("Garden"), &Brain::name), 1);
}

// The model answers after the sheet is gone: nothing is touched.
TEST_F(BrainEditorTest, AnAnswerAfterTheSheetIsGoneChangesNothing) {
    BrainEditor& editor = openNew();
    name(editor, QStringLiteral("Fleeting"));
    QTest::mouseClick(editor.buttons().saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Destroys the sheet while its write is under way. The editor reference is dead from here on,
    // so the rest looks only at the model.
    editor_.reset();
    EXPECT_TRUE(waitFor([&] { return brainNamed("Fleeting").has_value(); }));
    // Runs what is still queued after the brain has appeared, so that an answer meant for the
    // destroyed sheet would arrive within the test.
    settle();
}

}  // namespace
}  // namespace vevu
