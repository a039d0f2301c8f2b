// The brains and tags pane through its real widgets: the locked notice, the
// trees' rows and what they read, the menus by depth and sharing, the sheets
// keyed by what they edit, and the removal confirmation with its actions.
#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "PaneFixture.hpp"
#include "Vevu/screens/common/EmptyLine.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/organizer/BrainEditor.hpp"
#include "Vevu/screens/organizer/TagEditor.hpp"

namespace vevu {
namespace {

// The helpers keep no state of their own: each reads its argument or asks pane() afresh, so a test
// can call them again after changing the model and see the result. Those that go through pane()
// need showPane() to have run first.
class BrainsAndTagsPaneTest : public fixtures::PaneTest {
protected:
    // A null row reads as an empty string, so a row that is missing shows up as a failed text
    // comparison instead of a crash.
    [[nodiscard]] QString labelOf(OrganizerRowButton* row) const {
        return row == nullptr ? QString() : readingOf(*row).name;
    }
    // The host is appended directly, so the words passed in must end with a space, as in "Sharing
    // on ".
    [[nodiscard]] QString webPageItem(const char* words) const { return QString::fromUtf8(words) + host(); }
    // Empty while no sheet is open, so editing()->id() is valid only after an action that opened
    // one.
    [[nodiscard]] const std::optional<OrganizeSheet>& editing() const { return pane().sheets().editing(); }
    // Finds an action by its exact text, including the "…" character where the item has one, and
    // returns the first match. Disabled actions are found as well, which is how the tests check
    // isEnabled(). The result is null when there is no menu or no such item.
    [[nodiscard]] QAction* actionOf(QMenu* menu, const QString& text) const {
        if (menu == nullptr) return nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }
    // Closes the open sheet as Cancel does; the pane forgets it.
    void closeSheet() {
        // QPointer turns null once the dialog is destroyed, which is what the wait below watches
        // for. A raw pointer would keep its old value and tell nothing.
        QPointer<QDialog> sheet = pane().sheets().sheet();
        ASSERT_FALSE(sheet.isNull());
        sheet->reject();
        // Rejecting hides the dialog, but its destruction may come later in the event loop, so
        // this waits for it. A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
        EXPECT_EQ(editing(), std::nullopt);
    }
    // Does nothing to the menu when none is open, but still settles, so pending events are handled
    // before the next step.
    void closeMenu() {
        if (QMenu* menu = pane().openMenu()) menu->close();
        settle();
    }
    Brain sharedBrain() {
        Brain family = Brain::personal("brain-family", "Family", "#E9C46A", std::nullopt, std::nullopt, now());
        // The share id is what makes the brain a shared one. The menu test gives a tag the same id
        // to make it a tag of this brain.
        family.sharedId = "share-family";
        return seedBrain(family);
    }
};

TEST_F(BrainsAndTagsPaneTest, ALockedVaultShowsOnlyThatItIsLocked) {
    // The key is kept so that the same vault can be unlocked again further down.
    const std::optional<crypto::SymmetricKey> key = model().dek.get();
    // Cleared before the pane is shown, so the pane is built in the locked state. The second lock,
    // at the end of the test, covers the change while the pane is already showing its rows.
    model().dek.set(std::nullopt);
    BrainsAndTagsPane& shown = showPane();
    EXPECT_TRUE(shown.lockedNotice().isVisible());
    EXPECT_FALSE(shown.list().isVisible());
    EXPECT_EQ(shown.lockedNotice().titleLabel().text(), QStringLiteral("Vevu is locked"));
    EXPECT_EQ(find<QWidget>(shown, QStringLiteral("New Brain")), nullptr);
    EXPECT_EQ(find<QWidget>(shown, QStringLiteral("New Tag")), nullptr);

    model().dek.set(key);
    settle();
    EXPECT_FALSE(shown.lockedNotice().isVisible());
    EXPECT_NE(newButton(BrainsAndTagsPane::newBrainKey), nullptr);

    // Locking while a row's menu is open takes the menu away with the rows.
    ASSERT_NE(menuOf(inbox()), nullptr);
    model().dek.set(std::nullopt);
    settle();
    EXPECT_TRUE(shown.lockedNotice().isVisible());
    EXPECT_EQ(shown.openMenu(), nullptr);
}

TEST_F(BrainsAndTagsPaneTest, TheStarterVaultShowsTheInboxAsDefaultAndTheLineOnTags) {
    showPane();
    EXPECT_EQ(labelOf(rowOf(inbox())), QStringLiteral("Inbox, Default, 0 vevus"));
    EXPECT_EQ(pane().rows().brains.size(), 1U);
    // A dynamic_cast of null gives null, so the check below catches both a missing row and a row
    // with some other kind of widget.
    auto* line = dynamic_cast<EmptyLine*>(pane().list().widgetFor("empty:tags"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Add #tags while you vevu, or create one here."));

    const Tag ideas = seedTag("ideas");
    settle();
    // indexOf gives an optional, and this tests whether it is empty. A row at index 0 would still
    // count as present.
    EXPECT_FALSE(pane().list().indexOf("empty:tags"));
    EXPECT_EQ(labelOf(rowOf(ideas)), QStringLiteral("ideas, 0 vevus"));
}

// Rows are buttons read as path, badges and count, with what a click does
// and their level; each level indents 18 points more.
TEST_F(BrainsAndTagsPaneTest, RowsReadAsPathBadgesAndCountAndIndentByDepth) {
    // Each brain needs the id of its parent, so they are seeded from the top down: Work at depth
    // 0, Clients at depth 1, Acme at depth 2.
    const Brain work = seedBrain("Work");
    const Brain clients = seedBrain("Clients", work.id);
    const Brain acme = seedBrain("Acme", clients.id);
    // One note goes into Acme and two into Clients. A count covers the brain itself and not those
    // nested in it: Work reads 0 although three notes lie below it. The single note in Acme also
    // checks the singular "1 vevu".
    seedNote("Call Acme", acme.id);
    seedNote("Invoice", clients.id);
    seedNote("Pitch", clients.id);
    const Tag plans = seedTag("plans");
    const Tag trips = seedTag("trips", plans.id);
    const Tag summer = seedTag("summer", trips.id);
    showPane();

    OrganizerRowButton* top = rowOf(work);
    OrganizerRowButton* deepest = rowOf(acme);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(labelOf(top), QStringLiteral("Work, 0 vevus"));
    EXPECT_EQ(labelOf(rowOf(clients)), QStringLiteral("Work / Clients, 2 vevus"));
    EXPECT_EQ(labelOf(deepest), QStringLiteral("Work / Clients / Acme, 1 vevu"));
    EXPECT_EQ(readingOf(*deepest).role, QAccessible::Button);
    EXPECT_EQ(accessibleText(*deepest, QAccessible::Description), QStringLiteral("Edit this brain"));
    // The spoken level counts from 1, so a brain at depth 2 is read as level 3.
    EXPECT_EQ(accessibleText(*deepest, QAccessible::Value), QStringLiteral("level 3"));
    // Two levels lie between the rows, and 2 × 18 = 36. Comparing the difference leaves out
    // whatever inset the top row itself has.
    EXPECT_EQ(deepest->leadingInset() - top->leadingInset(), 36);
    // A row below the top shows its path on a second line.
    EXPECT_GT(deepest->sizeHint().height(), top->sizeHint().height());

    OrganizerRowButton* tagRow = rowOf(summer);
    ASSERT_NE(tagRow, nullptr);
    // Tag paths are joined by a bare slash, while brain paths have a space on each side of it.
    EXPECT_EQ(labelOf(tagRow), QStringLiteral("plans/trips/summer, 0 vevus"));
    EXPECT_EQ(accessibleText(*tagRow, QAccessible::Description), QStringLiteral("Edit this tag"));
    EXPECT_EQ(tagRow->leadingInset() - rowOf(plans)->leadingInset(), 36);
}

TEST_F(BrainsAndTagsPaneTest, MenusOfferWhatTheItemsDepthAndSharingAllow) {
    const Brain work = seedBrain("Work");
    const Brain clients = seedBrain("Clients", work.id);
    const Brain acme = seedBrain("Acme", clients.id);
    const Brain family = sharedBrain();
    const Tag plans = seedTag("plans");
    const Tag trips = seedTag("trips", plans.id);
    const Tag summer = seedTag("summer", trips.id);
    // The share id matches the one set in sharedBrain(). It has to stay the same in both places
    // for this tag to belong to that brain.
    const Tag chores = seedTag(Tag{"tag-chores", "chores", std::nullopt, "share-family", now()});
    showPane();

    const QString edit = QStringLiteral("Edit Brain…");
    const QString inside = QStringLiteral("New Brain Inside…");
    const QString makeDefault = QStringLiteral("Make Default");
    const QString remove = QStringLiteral("Remove Brain…");
    // One row of the table: `what` is printed when the case fails, so the message names the item
    // concerned.
    struct BrainCase {
        const char* what;
        Brain brain;
        QStringList items;
    };
    // Trees go three levels deep, so a brain at depth 2 gets no "New Brain Inside…". The inbox has
    // no remove item; it is where the contents of removed brains go. A shared brain offers nothing
    // but the link to the web app.
    const std::vector<BrainCase> brains = {
        {"the inbox", inbox(), {edit, inside, makeDefault}},
        {"a top-level brain", work, {edit, inside, makeDefault, remove}},
        {"a brain at depth 1", clients, {edit, inside, makeDefault, remove}},
        {"a brain at depth 2", acme, {edit, makeDefault, remove}},
        {"a shared brain", family, {webPageItem("Sharing on ")}},
    };
    for (const BrainCase& c : brains) {
        // The lists are compared whole, so an extra item or a different order fails as well as a
        // missing one.
        EXPECT_EQ(menuTexts(menuOf(c.brain)), c.items) << c.what;
        closeMenu();
    }
    // With no default set the inbox is the default: it cannot be made so.
    QAction* inboxDefault = actionOf(menuOf(inbox()), makeDefault);
    ASSERT_NE(inboxDefault, nullptr);
    EXPECT_FALSE(inboxDefault->isEnabled());
    closeMenu();
    EXPECT_TRUE(actionOf(menuOf(work), makeDefault)->isEnabled());
    closeMenu();

    struct TagCase {
        const char* what;
        Tag tag;
        QStringList items;
    };
    const std::vector<TagCase> tags = {
        {"a top-level tag", plans, {"Edit Tag…", "New Tag Inside…", "Remove Tag…"}},
        {"a tag at depth 1", trips, {"Edit Tag…", "New Tag Inside…", "Remove Tag…"}},
        {"a tag at the deepest level", summer, {"Edit Tag…", "Remove Tag…"}},
        {"a tag of a shared brain", chores, {webPageItem("Edit on ")}},
    };
    for (const TagCase& c : tags) {
        EXPECT_EQ(menuTexts(menuOf(c.tag)), c.items) << c.what;
        closeMenu();
    }
}

TEST_F(BrainsAndTagsPaneTest, TheWebItemsOpenTheBrainsPageOfTheWebApp) {
    const Brain family = sharedBrain();
    showPane();
    ASSERT_TRUE(triggerMenu(menuOf(family), webPageItem("Sharing on ")));
    // Built from the endpoints the model itself uses, so the expected address follows the test's
    // configuration.
    const std::string page = model().identity->endpoints().webOrigin.text() + "/settings/brains";
    // Comparing the whole list also shows that the page was opened exactly once.
    EXPECT_EQ(recorded().openedAddresses, std::vector<std::string>{page});
    EXPECT_EQ(editing(), std::nullopt);
}

TEST_F(BrainsAndTagsPaneTest, MenusOpenFromTheKeyboardAndUpAndDownWalkTheTrees) {
    const Brain work = seedBrain("Work");
    const Tag ideas = seedTag("ideas");
    showPane();
    OrganizerRowButton* workRow = rowOf(work);
    ASSERT_NE(workRow, nullptr);
    // The two usual keys for a context menu: the Menu key and Shift+F10. Each has to open the same
    // menu.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        // Sent to the row as it stands: after a popup the offscreen platform
        // makes no window active again, so activating it would only wait.
        QTest::keyClick(workRow, key, modifiers);
        settle();
        // value(0) gives an empty string for an empty list, so a menu without items fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(menuTexts(pane().openMenu()).value(0), QStringLiteral("Edit Brain…"));
        closeMenu();
    }

    // Inbox, Work, New Brain, then past the footer and heading to the tag.
    OrganizerRowButton* inboxRow = rowOf(inbox());
    inboxRow->setFocus();
    // From here each key goes to the widget that has the focus, so every step starts where the one
    // before it landed. A wrong stop therefore makes the later ones fail too.
    press(inboxRow, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), rowOf(work));
    press(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), newButton(BrainsAndTagsPane::newBrainKey));
    press(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), rowOf(ideas));
    // Going up skips the same heading and footer in one step, back to the button.
    press(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), newButton(BrainsAndTagsPane::newBrainKey));
    // Return on a row opens its editor.
    press(rowOf(work), Qt::Key_Return);
    ASSERT_TRUE(editing());
    EXPECT_EQ(editing()->id(), work.id);
}

// The sheet is keyed by what it edits: another key replaces the editor, the
// same key keeps it, and each editor starts where its key says.
TEST_F(BrainsAndTagsPaneTest, SheetsAreKeyedByWhatTheyEdit) {
    const Brain work = seedBrain("Work");
    const Brain clients = seedBrain("Clients", work.id);
    const Tag plans = seedTag("plans");
    const Tag trips = seedTag("trips", plans.id);
    showPane();

    click(newButton(BrainsAndTagsPane::newBrainKey));
    ASSERT_TRUE(editing());
    // The key of a new item is a prefix followed by the id of its parent. With no parent nothing
    // follows, which leaves "new-brain-"; inside Work it is "new-brain-" plus Work's id.
    EXPECT_EQ(editing()->id(), "new-brain-");
    auto* fresh = dynamic_cast<BrainEditor*>(pane().sheets().sheet());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->parentId(), std::nullopt);
    EXPECT_TRUE(fresh->nameField()->text().isEmpty());
    closeSheet();

    ASSERT_TRUE(triggerMenu(menuOf(work), QStringLiteral("New Brain Inside…")));
    EXPECT_EQ(editing()->id(), "new-brain-" + work.id);
    auto* inside = dynamic_cast<BrainEditor*>(pane().sheets().sheet());
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->parentId(), work.id);
    pane().sheets().setEditing(OrganizeSheet::newBrain(work.id));
    settle();
    EXPECT_EQ(pane().sheets().sheet(), inside);  // the same key keeps the editor
    // Taken before the key changes, because the editor is destroyed when it is replaced. `inside`
    // must not be used after that.
    QPointer<QDialog> replaced = inside;
    pane().sheets().setEditing(OrganizeSheet::newBrain());
    EXPECT_TRUE(waitFor([&] { return replaced.isNull(); }));  // another key replaces it
    EXPECT_EQ(dynamic_cast<BrainEditor*>(pane().sheets().sheet())->parentId(), std::nullopt);
    closeSheet();

    click(rowOf(clients));
    // An existing item is keyed by its own id, without a prefix.
    EXPECT_EQ(editing()->id(), clients.id);
    auto* existing = dynamic_cast<BrainEditor*>(pane().sheets().sheet());
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->parentId(), work.id);
    EXPECT_EQ(existing->nameField()->text(), QStringLiteral("Clients"));
    closeSheet();

    click(newButton(BrainsAndTagsPane::newTagKey));
    EXPECT_EQ(editing()->id(), "new-tag-");
    EXPECT_NE(dynamic_cast<TagEditor*>(pane().sheets().sheet()), nullptr);
    closeSheet();
    ASSERT_TRUE(triggerMenu(menuOf(plans), QStringLiteral("New Tag Inside…")));
    EXPECT_EQ(editing()->id(), "new-tag-" + plans.id);
    EXPECT_EQ(dynamic_cast<TagEditor*>(pane().sheets().sheet())->parentId(), plans.id);
    closeSheet();
    click(rowOf(trips));
    EXPECT_EQ(editing()->id(), trips.id);
    EXPECT_EQ(dynamic_cast<TagEditor*>(pane().sheets().sheet())->parentId(), plans.id);
    closeSheet();

    // "New Brain" twice, the sheet closed between: a fresh editor each time.
    click(newButton(BrainsAndTagsPane::newBrainKey));
    // Held by QPointer because a new editor could be given the address of the old one. Comparing
    // raw pointers would not prove that the first editor is gone.
    QPointer<QDialog> first = pane().sheets().sheet();
    ASSERT_FALSE(first.isNull());
    closeSheet();
    click(newButton(BrainsAndTagsPane::newBrainKey));
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(pane().sheets().sheet(), nullptr);
    EXPECT_EQ(editing()->id(), "new-brain-");
}

TEST_F(BrainsAndTagsPaneTest, ASavedSheetShowsItsBrainInTheTreeAtOnce) {
    showPane();
    click(newButton(BrainsAndTagsPane::newBrainKey));
    auto* editor = dynamic_cast<BrainEditor*>(pane().sheets().sheet());
    ASSERT_NE(editor, nullptr);
    editor->nameField()->setText(QStringLiteral("Garden"));
    ASSERT_TRUE(save(*editor));
    // The save reaches the model some time after the sheet accepts it, so the test waits for the
    // brain before it looks for the row.
    ASSERT_TRUE(waitFor([&] { return brainNamed("Garden").has_value(); }));
    settle();
    EXPECT_EQ(labelOf(rowOf(*brainNamed("Garden"))), QStringLiteral("Garden, 0 vevus"));
    // Saving closes the sheet by itself; closeSheet() is not needed here.
    EXPECT_EQ(editing(), std::nullopt);
}

TEST_F(BrainsAndTagsPaneTest, RemovalAsksWithItsTextsAndRemovesOnlyOnRemove) {
    const Brain work = seedBrain("Work");
    const Tag ideas = seedTag("ideas");
    showPane();

    ASSERT_TRUE(triggerMenu(menuOf(ideas), QStringLiteral("Remove Tag…")));
    QMessageBox* tagAlert = pane().sheets().confirmation();
    ASSERT_NE(tagAlert, nullptr);
    EXPECT_EQ(tagAlert->text(), QStringLiteral("Remove #ideas?"));
    EXPECT_EQ(tagAlert->informativeText(),
              QStringLiteral("It comes off every vevu and todo that has it. Tags nested in it move up a level."));
    // Just the two choices, Keep and Remove.
    EXPECT_EQ(tagAlert->buttons().size(), 2);
    click(find<QPushButton>(*tagAlert, QStringLiteral("Keep")));
    EXPECT_FALSE(pane().sheets().removing());
    // Pending writes are finished first, so a removal started by mistake would show in the check
    // below instead of arriving after the test.
    ASSERT_TRUE(drainWrites());
    EXPECT_TRUE(tagWithId(ideas.id));

    ASSERT_TRUE(triggerMenu(menuOf(work), QStringLiteral("Remove Brain…")));
    QMessageBox* brainAlert = pane().sheets().confirmation();
    ASSERT_NE(brainAlert, nullptr);
    EXPECT_EQ(brainAlert->text(), QStringLiteral("Remove Work?"));
    EXPECT_EQ(brainAlert->informativeText(),
              QStringLiteral("Its vevus and todos move to Inbox. Brains nested in it move up a level."));
    click(find<QPushButton>(*brainAlert, QStringLiteral("Remove")));
    // The alert is gone before the removal has finished.
    EXPECT_FALSE(pane().sheets().removing());
    ASSERT_TRUE(waitFor([&] { return !brainWithId(work.id); }));
    // The brain can be gone from the model while writes are still under way. Draining them lets a
    // late failure show up in errorMessage, which is checked at the end.
    ASSERT_TRUE(drainWrites());
    settle();
    EXPECT_EQ(pane().list().indexOf("brain:" + work.id), std::nullopt);
    EXPECT_TRUE(tagWithId(ideas.id));  // the brain's removal leaves tags be
    EXPECT_EQ(model().errorMessage.get(), std::nullopt);
}

TEST_F(BrainsAndTagsPaneTest, MakeDefaultMovesTheDefaultBadge) {
    const Brain work = seedBrain("Work");
    showPane();
    ASSERT_TRUE(triggerMenu(menuOf(work), QStringLiteral("Make Default")));
    // The default changes in the model first, and the badges follow with the redraw that settle()
    // allows.
    ASSERT_TRUE(waitFor([&] { return model().defaultBrainId() == work.id; }));
    settle();
    EXPECT_EQ(labelOf(rowOf(work)), QStringLiteral("Work, Default, 0 vevus"));
    EXPECT_EQ(labelOf(rowOf(inbox())), QStringLiteral("Inbox, 0 vevus"));
    // The item stays in the menu of the default brain but is disabled, as it was for the inbox
    // while that was the default.
    EXPECT_FALSE(actionOf(menuOf(work), QStringLiteral("Make Default"))->isEnabled());
}

// Another device removes what a menu or the confirmation is about: the
// menu closes; a confirmed removal reaches the model, which finds nothing
// more to do, and nothing else is touched.
TEST_F(BrainsAndTagsPaneTest, ABrainRemovedElsewhereWhileItsMenuOrAlertIsOpen) {
    const Brain work = seedBrain("Work");
    const Brain home = seedBrain("Home");
    showPane();
    ASSERT_NE(menuOf(work), nullptr);
    // The menu is still open here; the row it belongs to disappears underneath it.
    dropBrainElsewhere(work.id);
    EXPECT_EQ(pane().openMenu(), nullptr);
    EXPECT_EQ(pane().list().indexOf("brain:" + work.id), std::nullopt);

    ASSERT_TRUE(triggerMenu(menuOf(home), QStringLiteral("Remove Brain…")));
    ASSERT_NE(pane().sheets().confirmation(), nullptr);
    // The confirmation stays open although its brain is gone, so Remove is clicked for something
    // that no longer exists.
    dropBrainElsewhere(home.id);
    click(find<QPushButton>(*pane().sheets().confirmation(), QStringLiteral("Remove")));
    ASSERT_TRUE(drainWrites());
    EXPECT_TRUE(brainWithId(inbox().id));
    // Work and Home were both dropped, which leaves the inbox alone: 3 - 2 = 1.
    EXPECT_EQ(pane().rows().brains.size(), 1U);
}

TEST_F(BrainsAndTagsPaneTest, WithTheServiceDownARemovalIsFiledHere) {
    // Set up before the removal, with a count of 100 so that the first failed request does not use
    // it up.
    fake().addSwitch(fixtures::FakeSwitchPlan("/").status(503).count(100));
    const Tag ideas = seedTag("ideas");
    showPane();
    ASSERT_TRUE(triggerMenu(menuOf(ideas), QStringLiteral("Remove Tag…")));
    click(find<QPushButton>(*pane().sheets().confirmation(), QStringLiteral("Remove")));
    // Waits on the local model, which has to drop the tag even though the service answers 503.
    ASSERT_TRUE(waitFor([&] { return !tagWithId(ideas.id); }));
    settle();
    EXPECT_EQ(pane().list().indexOf("tag:" + ideas.id), std::nullopt);
}

// A note moving from one tag to another changes both counts in one redraw.
TEST_F(BrainsAndTagsPaneTest, CountsFollowANoteThatChangesItsTag) {
    const Tag plans = seedTag("plans");
    const Tag ideas = seedTag("ideas");
    Note note = seedNote("Trip to Lisbon");
    // A copy of the list: the note is changed in the copy, and set() then puts the whole list back
    // into the model.
    std::vector<Note> notes = model().notes.get();
    for (Note& each : notes) {
        if (each.id == note.id) each.tagIds = {plans.id};
    }
    model().notes.set(notes);
    showPane();
    EXPECT_EQ(labelOf(rowOf(plans)), QStringLiteral("plans, 1 vevu"));

    for (Note& each : notes) {
        // Assigning the ids replaces the earlier tag instead of adding a second one, so plans
        // loses the note as ideas gains it.
        if (each.id == note.id) each.tagIds = {ideas.id};
    }
    model().notes.set(std::move(notes));
    settle();
    EXPECT_EQ(labelOf(rowOf(plans)), QStringLiteral("plans, 0 vevus"));
    EXPECT_EQ(labelOf(rowOf(ideas)), QStringLiteral("ideas, 1 vevu"));
    // The note was seeded without a brain and counts under the inbox. Changing its tag does not
    // affect that count.
    EXPECT_EQ(labelOf(rowOf(inbox())), QStringLiteral("Inbox, Default, 1 vevu"));
}

// 300 brains and 3,000 tags: only the rows in view get widgets, and the
// last tag is reached by scrolling.
TEST_F(BrainsAndTagsPaneTest, ALargeVaultBuildsOnlyTheRowsInView) {
    openLargeVault();
    settle();
    showPane();
    // The row data is complete, with one entry for each brain and tag. Only the widgets are
    // limited to what is in view.
    EXPECT_EQ(pane().rows().brains.size(), model().brains->size());
    EXPECT_EQ(pane().rows().tags.size(), model().tags->size());
    EXPECT_LT(pane().list().madeCount(), 60U);
    // A copy, so the comparison below does not depend on the pane's own rows while the list
    // scrolls.
    const OrganizerRow last = pane().rows().tags.back();
    OrganizerRowButton* row = rowWithKey(last.key);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(labelOf(row).toStdString(), organizerRowLabel(last));
    // Going to the end must not make widgets for the rows passed over. There are about 3,300 rows,
    // so building them on the way would go far beyond this limit.
    EXPECT_LT(pane().list().madeCount(), 120U);
}

}  // namespace
}  // namespace vevu
