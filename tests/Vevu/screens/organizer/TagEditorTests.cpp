// The tag editor sheet driven as a user drives it, over an open vault: the
// stored form of the typed name, the parents it offers, what it sends to the
// model, and the read-only form of a shared brain's tag.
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
#include "Vevu/screens/organizer/ParentPicker.hpp"
#include "Vevu/screens/organizer/TagEditor.hpp"
#include "forms/IconLabel.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {
namespace {

using fixtures::OrganizerTest;

// Drives real tag editor sheets over the fixture's open vault: tests seed tags, open an editor,
// type or press keys, and then read both the sheet and the model's tags. openEditor edits a stored
// tag by id and openNew starts a new one; both keep the sheet in editor_. save, from the fixture,
// returns once the sheet has closed or shows a failure, so a test must also check which of the two
// happened. Several tests change the vault while a sheet is open, to see how the editor copes.
class TagEditorTest : public OrganizerTest {
protected:
    // Assigning editor_ destroys the sheet opened before, so a reference from an earlier
    // openEditor or openNew must not be used after this call.
    TagEditor& openEditor(const std::string& tagId) {
        editor_ = std::make_unique<TagEditor>(model(), tagId);
        return open(editor_);
    }
    TagEditor& openNew(std::optional<std::string> parentId = std::nullopt) {
        editor_ = std::make_unique<TagEditor>(model(), NewTag{std::move(parentId)});
        return open(editor_);
    }
    // Clears the field first, so that the text replaces the stored name instead of joining it.
    void name(TagEditor& editor, const QString& text) {
        editor.nameField()->clear();
        typeInto(editor.nameField(), text);
    }

    std::unique_ptr<TagEditor> editor_;
};

// The footer shows the stored form while it differs from what is typed; the
// model receives the typed name and stores that form.
TEST_F(TagEditorTest, TheFooterShowsTheStoredFormAndTheTagIsStoredSo) {
    TagEditor& editor = openNew();
    EXPECT_EQ(editor.size(), QSize(420, 340));
    // Already equal to its stored form, so the footer keeps the general note about renames.
    typeInto(editor.nameField(), QStringLiteral("ideas"));
    EXPECT_EQ(editor.nameFooter()->text(),
              QStringLiteral("A rename updates every vevu that already uses this tag. Nest up to three levels."));
    name(editor, QStringLiteral("Big Ideas"));
    EXPECT_EQ(editor.nameFooter()->text(), QStringLiteral("Saved as #big-ideas."));
    EXPECT_EQ(editor.nameFooter()->colorRole(), ColorRole::secondary);
    ASSERT_TRUE(save(editor));
    // A failed save would also make save return true; only the closed sheet shows that this one
    // went through.
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(tagNamed("big-ideas"));
    EXPECT_FALSE(tagNamed("Big Ideas"));
}

TEST_F(TagEditorTest, ANameWithoutAStoredFormCannotBeSavedWhilePunctuationCan) {
    TagEditor& editor = openNew();
    typeInto(editor.nameField(), QStringLiteral("  "));
    EXPECT_FALSE(editor.buttons().saveButton()->isEnabled());
    const std::size_t before = model().tags->size();
    // Return in the name field is a second way to save and has to respect the disabled state as
    // the button does. The tag count from before shows that nothing was stored.
    press(editor.nameField(), Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(model().tags->size(), before);

    name(editor, QStringLiteral("?!"));
    EXPECT_TRUE(editor.buttons().saveButton()->isEnabled());
    press(editor.nameField(), Qt::Key_Return);
    // The key press does not wait for the vault write, so the test waits for the sheet to close
    // before it looks for the tag.
    ASSERT_TRUE(waitFor([&] { return !editor.isVisible(); }));
    EXPECT_TRUE(tagNamed("?!"));
}

TEST_F(TagEditorTest, ARenameSendsTheTypedNameAndKeepsTheParent) {
    const Tag work = seedTag("work");
    const Tag clients = seedTag("clients", work.id);
    TagEditor& editor = openEditor(clients.id);
    EXPECT_EQ(editor.nameField()->text(), QStringLiteral("clients"));
    EXPECT_EQ(editor.parentPicker()->currentText(), QStringLiteral("work"));
    // The leading hash goes, the letters become lower case and the space a hyphen, which gives
    // "key-clients".
    name(editor, QStringLiteral("#Key Clients"));
    EXPECT_EQ(editor.nameFooter()->text(), QStringLiteral("Saved as #key-clients."));
    ASSERT_TRUE(save(editor));
    // Looked up by id, because the name is what has changed. The parent was not touched in the
    // editor and must come back the same.
    const std::optional<Tag> saved = tagWithId(clients.id);
    EXPECT_EQ(saved->name, "key-clients");
    EXPECT_EQ(saved->parentId, std::optional(work.id));
}

TEST_F(TagEditorTest, ANewTagInsideAParentStartsThereAndIsMadeThere) {
    const Tag work = seedTag("work");
    TagEditor& editor = openNew(work.id);
    EXPECT_EQ(editor.parentPicker()->currentText(), QStringLiteral("work"));
    EXPECT_EQ(editor.removeButton(), nullptr);
    typeInto(editor.nameField(), QStringLiteral("clients"));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(tagNamed("clients")->parentId, std::optional(work.id));
}

TEST_F(TagEditorTest, TheParentPickerNeverOffersItselfItsSubtreeOrASharedTag) {
    const Tag work = seedTag("work");
    const Tag clients = seedTag("clients", work.id);
    const Tag acme = seedTag("acme", clients.id);
    const Tag ideas = seedTag("ideas");
    seedTag(Tag{"tag-team", "team", std::nullopt, "share-team", now() - 10});

    // Clients has a child, so under anything but a top-level tag that child would land on a fourth
    // level. Clients itself, acme below it and the shared team are left out.
    EXPECT_EQ(pickerTexts(*openEditor(clients.id).parentPicker()),
              (QStringList{QStringLiteral("Top level"), QStringLiteral("ideas"), QStringLiteral("work")}));
    // Work has grandchildren and already fills three levels, so no tag can take it in.
    EXPECT_EQ(pickerTexts(*openEditor(work.id).parentPicker()), QStringList{QStringLiteral("Top level")});
    // Acme has nothing below it, so parents on the second level are offered too.
    EXPECT_EQ(pickerTexts(*openEditor(acme.id).parentPicker()),
              (QStringList{QStringLiteral("Top level"), QStringLiteral("ideas"), QStringLiteral("work"),
                           QStringLiteral("work/clients")}));
    // Choosing "Top level" moves the tag up.
    TagEditor& editor = openEditor(acme.id);
    editor.parentPicker()->setFocus();
    // Home selects a combo box's first entry, which here is "Top level".
    QTest::keyClick(editor.parentPicker(), Qt::Key_Home);
    settle();
    EXPECT_EQ(editor.parentId(), std::nullopt);
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(tagWithId(acme.id)->parentId, std::nullopt);
    (void)ideas;
}

TEST_F(TagEditorTest, AStoredParentThatIsNotOfferedIsKeptAndSentBack) {
    const Tag work = seedTag("work");
    const Tag clients = seedTag("clients", work.id);
    const Tag acme = seedTag("acme", clients.id);
    struct Case {
        std::string name;
        std::string parentId;
    };
    // "tag-gone" is never seeded, and acme is already on the third level. The picker can offer
    // neither as a parent, though a stored tag may still name it.
    for (const Case& scenario : std::vector<Case>{{"under-gone", "tag-gone"}, {"under-third", acme.id}}) {
        SCOPED_TRACE(scenario.name);
        const Tag tag = seedTag(scenario.name, scenario.parentId);
        TagEditor& editor = openEditor(tag.id);
        // An index of -1 means that no entry is selected. Showing "Top level" would misstate where
        // the tag is.
        EXPECT_EQ(editor.parentPicker()->currentIndex(), -1);
        name(editor, QString::fromStdString(scenario.name + "-renamed"));
        ASSERT_TRUE(save(editor));
        EXPECT_EQ(editor.failure(), std::nullopt);
        const std::optional<Tag> saved = tagWithId(tag.id);
        EXPECT_EQ(saved->name, scenario.name + "-renamed");
        // If the empty selection were read as top level, a mere rename would also move the tag.
        EXPECT_EQ(saved->parentId, std::optional(scenario.parentId));
    }
}

TEST_F(TagEditorTest, RemovalAsksFirstThenRemovesTheTag) {
    const Tag ideas = seedTag("ideas");
    TagEditor& editor = openEditor(ideas.id);
    ASSERT_NE(editor.removeButton(), nullptr);
    // This click only brings up the question; the tag goes when Remove is pressed there.
    click(editor.removeButton());
    ASSERT_NE(editor.confirmation(), nullptr);
    EXPECT_EQ(editor.confirmation()->text(), QStringLiteral("Remove this tag?"));
    EXPECT_EQ(editor.confirmation()->informativeText(),
              QStringLiteral("It comes off every vevu and todo that has it. Tags nested in it move up a level."));
    // Searched for inside the confirmation, since the sheet has a remove button of its own.
    click(find<QPushButton>(*editor.confirmation(), QStringLiteral("Remove")));
    ASSERT_TRUE(waitFor([&] { return !editor.isVisible(); }));
    EXPECT_FALSE(tagWithId(ideas.id));
}

TEST_F(TagEditorTest, ASharedTagIsReadOnlyWithDone) {
    seedTag(Tag{"tag-team", "team", std::nullopt, "share-team", now() - 10});
    TagEditor& editor = openEditor("tag-team");
    EXPECT_EQ(editor.size(), QSize(420, 220));
    // The read-only form has no editing controls at all, so the getters return null instead of a
    // disabled widget.
    EXPECT_EQ(editor.nameField(), nullptr);
    EXPECT_EQ(editor.parentPicker(), nullptr);
    EXPECT_EQ(editor.removeButton(), nullptr);
    EXPECT_EQ(editor.buttons().saveButton(), nullptr);
    EXPECT_EQ(editor.buttons().cancelButton().text(), QStringLiteral("Done"));
    IconLabel* shown = find<IconLabel>(*editor_, QStringLiteral("team"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->icon(), QStringLiteral("number"));
    EXPECT_NE(
        find<TextLabel>(*editor_, QStringLiteral("This tag belongs to a shared brain. Edit it on ") + host() + "."),
        nullptr);
    // There is no name field to send the key to, so it goes to the sheet itself.
    press(editor_.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(TagEditorTest, AFailedSaveShowsInRedAndTheNextSaveClearsIt) {
    const Tag ideas = seedTag("ideas");
    TagEditor& editor = openEditor(ideas.id);
    // The tag disappears after the sheet has opened, which leaves the editor with an id the model
    // no longer knows.
    dropTagElsewhere(ideas.id);
    name(editor, QStringLiteral("thoughts"));
    // True here means that a failure is showing, as the next line confirms: the sheet stays open.
    ASSERT_TRUE(save(editor));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.nameFooter()->text(), QStringLiteral("That is gone. It may have been deleted on another device."));
    EXPECT_EQ(editor.nameFooter()->colorRole(), ColorRole::red);

    // The tag comes back; the next save starts without the old message.
    seedTag(ideas);
    // The field still holds "thoughts" and the tag is back under the id the editor was opened
    // with, so the same save now succeeds.
    ASSERT_TRUE(save(editor));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(tagWithId(ideas.id)->name, "thoughts");
}

TEST_F(TagEditorTest, ALockedVaultRefusesTheSaveInline) {
    TagEditor& editor = openNew();
    // The key is taken away while the sheet is open. The refusal appears in the sheet, which stays
    // open with the typed name.
    model().dek.set(std::nullopt);
    typeInto(editor.nameField(), QStringLiteral("ideas"));
    ASSERT_TRUE(save(editor));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.failure(), QStringLiteral("Unlock your vault first."));
}

TEST_F(TagEditorTest, AVeryLongNameShowsItsStoredFormAndSaves) {
    TagEditor& editor = openNew();
    // 5,000 letters, a space and 4,999 letters make 10,000 characters. The space becomes a hyphen,
    // so the stored form is just as long and nothing is cut off.
    const QString longName = QString(5'000, QChar(u'a')) + QStringLiteral(" ") + QString(4'999, QChar(u'b'));
    editor.nameField()->setText(longName);
    settle();
    EXPECT_TRUE(editor.nameFooter()->text().startsWith(QStringLiteral("Saved as #aaaa")));
    ASSERT_TRUE(save(editor));
    EXPECT_TRUE(tagNamed(std::string(5'000, 'a') + "-" + std::string(4'999, 'b')));
}

TEST_F(TagEditorTest, ParentChoicesOfALargeVaultAreNotDerivedPerKeystroke) {
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    // Dereferencing needs the vault unlocked, as the fixture leaves it. The tags go straight into
    // one snapshot that is loaded once, instead of being seeded one by one.
    const crypto::SymmetricKey key = *model().dek.get();
    for (int top = 0; top < 1'000; ++top) {
        const std::string id = "tag-top-" + std::to_string(top);
        fixtures::seeds::addTag(snapshot, Tag{id, "top-" + std::to_string(top), std::nullopt, std::nullopt, now()},
                                key);
        for (int child = 0; child < 2; ++child) {
            fixtures::seeds::addTag(
                snapshot,
                Tag{id + "-" + std::to_string(child), "child-" + std::to_string(child), id, std::nullopt, now()}, key);
        }
    }
    model().remoteSnapshot.set(std::move(snapshot));
    model().loadCatalog();
    settle();
    // 1,000 top-level tags with two children each make 3,000.
    ASSERT_EQ(model().tags->size(), 3'000U);

    TagEditor& editor = openNew();
    // All the tags lie on the first two levels, so a new tag may go under any of them; "Top level"
    // adds one more entry.
    EXPECT_EQ(editor.parentPicker()->count(), 3'001);
    int refills = 0;
    QAbstractItemModel* entries = editor.parentPicker()->model();
    // Connected after the sheet has opened, so the first filling of the picker is not counted.
    // Both signals are watched because a refill could insert rows or reset the model.
    QObject::connect(entries, &QAbstractItemModel::rowsInserted, [&] { ++refills; });
    QObject::connect(entries, &QAbstractItemModel::modelReset, [&] { ++refills; });
    // Nine letters, none of which changes the possible parents. Filling the picker again for each
    // would mean about 27,000 entries for one word.
    typeInto(editor.nameField(), QStringLiteral("quarterly"));
    EXPECT_EQ(refills, 0);
}

}  // namespace
}  // namespace vevu
