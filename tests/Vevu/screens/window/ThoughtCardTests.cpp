// The thought card and the empty detail through real widgets over a model
// of fakes: what a card gathers for own and shared notes, the brain marks
// on a brain's and a shared brain's page, the context menu, archiving the
// open note, clicks without a window manager, the spoken label and its
// actions, and the empty detail's texts.
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/window/NothingOpen.hpp"
#include "Vevu/screens/window/ThoughtCard.hpp"
#include "Vevu/screens/window/ThoughtCardFacts.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "WindowScreenFixture.hpp"
#include "kit/ThoughtCardContent.hpp"
#include "support/WidgetProbe.hpp"

namespace vevu {
namespace thought_card_tests {

// Builds one card at a time from facts gathered out of the fake model, then checks those facts,
// the menu, the spoken label and the accessible actions. The facts are gathered when card() runs,
// so the model has to be set up first and card() called again after a change. Menu entries, clicks
// and accessible actions write back to the model, where the tests read the open note or the
// section. The empty detail is checked apart from this, from a section alone.
class ThoughtCardTest : public fixtures::WindowScreenTest {
protected:
    // Replaces the card of the previous call, so a reference from an earlier call dangles once
    // this returns.
    ThoughtCard& card(const Note& note, bool selected = false) {
        card_ = std::make_unique<ThoughtCard>(*model, gatherCardFacts(*model, note, selected), clock());
        card_->resize(400, 160);
        return *card_;
    }
    [[nodiscard]] static std::vector<std::string> menuTexts(ThoughtCard& shown) {
        // The caller owns the menu. The texts are copied out before it is deleted, and an entry
        // without text, such as a separator, would show up as an empty string in the lists
        // compared below.
        std::unique_ptr<QMenu> menu(shown.makeContextMenu());
        std::vector<std::string> texts;
        for (const QAction* action : menu->actions()) texts.push_back(action->text().toStdString());
        return texts;
    }
    [[nodiscard]] static QStringList actions(ThoughtCard& shown) {
        // Qt's accessibility cache owns the interface, so it is not deleted here.
        return QAccessible::queryAccessibleInterface(&shown)->actionInterface()->actionNames();
    }

private:
    std::unique_ptr<ThoughtCard> card_;
};

TEST_F(ThoughtCardTest, AnOwnNoteOfAPersonalBrainOffersPinOrUnpinAndArchiveOrUnarchive) {
    // thought() puts a note in "brain-inbox" unless told otherwise, so this is the brain of the
    // note below.
    model->brains.set({brain("brain-inbox", "Inbox")});
    Note note = thought("n1", "One");
    model->notes.set({note});
    EXPECT_EQ(menuTexts(card(note)), (std::vector<std::string>{"Open in New Window", "Pin", "Archive"}));
    note.pinned = true;
    // The model holds its own copy of the note, so each change has to be set again before the card
    // is gathered.
    model->notes.set({note});
    EXPECT_EQ(menuTexts(card(note)), (std::vector<std::string>{"Open in New Window", "Unpin", "Archive"}));
    // The note is still pinned here, yet neither Pin nor Unpin is offered: being archived takes
    // both away.
    note.archivedAt = nowAtStart;
    model->notes.set({note});
    EXPECT_EQ(menuTexts(card(note)), (std::vector<std::string>{"Open in New Window", "Unarchive"}));
}

TEST_F(ThoughtCardTest, AnOwnNoteUnderASharedBrainOffersOnlyOpening) {
    Brain parent = brain("b-team", "Team", "share-1");
    Brain child = brain("b-child", "Child");
    // Only the parent has a shared id. The child's note loses Pin and Archive because the share is
    // found by going up through parentId.
    child.parentId = "b-team";
    model->brains.set({parent, child});
    Note note = thought("n1", "One", "b-child");
    model->notes.set({note});
    EXPECT_EQ(menuTexts(card(note)), std::vector<std::string>{"Open in New Window"});
}

TEST_F(ThoughtCardTest, ASharedBrainsNoteShowsNoPeopleLeadsNowhereAndPinsOnlyByItsOwnFlag) {
    model->people.set({person("p1", "Ada")});
    // This brain is in neither the model nor the share, which forces the fallback to the shared
    // brain itself.
    Note note = thought("sn", "Shared", "missing-brain");
    // The person is known to the model and named on the note, so an empty people list can come
    // only from the note being shared.
    note.personIds = {"p1"};
    note.pinned = true;
    SharedBrainContents team = shared("share-1", "Team", {note});
    team.emoji = "🌱";
    model->sharedBrains.set({team});
    ThoughtCard& shown = card(note);
    EXPECT_TRUE(shown.facts().shared());
    EXPECT_TRUE(shown.facts().people.empty());
    EXPECT_TRUE(shown.facts().pinned);
    EXPECT_FALSE(shown.content().values().open) << "no chip leads anywhere";
    EXPECT_EQ(menuTexts(shown), std::vector<std::string>{"Open in New Window"});
    ASSERT_TRUE(shown.facts().brain);
    EXPECT_EQ(shown.facts().brain->name, "Team") << "a brain the share does not list: the shared brain itself";
    EXPECT_EQ(shown.facts().brain->color, "#3366CC");
    EXPECT_EQ(shown.facts().brain->emoji, "🌱");
    // The accessible action for the brain is offered even though the chips on the card lead
    // nowhere.
    EXPECT_TRUE(actions(shown).contains("Show brain Team"));

    note.archivedAt = nowAtStart;
    // shared() took its own copy of the note, so the archived one has to replace it in the share.
    // Its pinned flag is still true, which leaves archivedAt as the reason for the card's false.
    team.notes = {note};
    model->sharedBrains.set({team});
    EXPECT_FALSE(card(note).facts().pinned) << "an archived note is never pinned";
}

TEST_F(ThoughtCardTest, ABrainsPageHidesThatBrainsMarkButTheLabelStillNamesIt) {
    model->brains.set({brain("b1", "Work"), brain("b2", "Home")});
    const Note inWork = thought("n1", "One", "b1");
    const Note inHome = thought("n2", "Two", "b2");
    model->notes.set({inWork, inHome});
    model->setWindowSection(section(Kind::brain, "b1"));
    ThoughtCard& work = card(inWork);
    // shownBrain is the mark drawn on the card, while brain is what the label and the actions
    // name. On the brain's own page only the mark goes.
    EXPECT_FALSE(work.facts().shownBrain);
    EXPECT_FALSE(work.content().values().brain);
    EXPECT_TRUE(work.spokenLabel().contains("Brain Work"));
    EXPECT_TRUE(actions(work).contains("Show brain Work"));
    // This call destroys the card behind work, which must not be used from here on.
    EXPECT_EQ(card(inHome).facts().shownBrain->name, "Home");

    // No shared brain with this id is in the model: the kind of section alone hides the marks.
    model->setWindowSection(section(Kind::shared, "share-1"));
    EXPECT_FALSE(card(inHome).facts().shownBrain) << "no marks on a shared brain's page";
}

TEST_F(ThoughtCardTest, ArchivingTheOpenNoteClosesTheDetailAtOnce) {
    model->brains.set({brain("brain-inbox", "Inbox")});
    const Note open = thought("n1", "One");
    const Note other = thought("n2", "Two");
    model->notes.set({open, other});
    model->setWindowNoteId("n1");
    card(other).archive();
    EXPECT_EQ(model->windowNoteId.get(), "n1") << "archiving another note leaves the open one";
    card(open).archive();
    // Read without turning the event loop, so archive() itself has to clear the open note.
    EXPECT_EQ(model->windowNoteId.get(), std::nullopt) << "before the archive is written";
}

TEST_F(ThoughtCardTest, AnOpenMenuActsOnItsNoteWhenTheCardIsGivenAnother) {
    model->brains.set({brain("brain-inbox", "Inbox")});
    const Note first = thought("n1", "One");
    const Note second = thought("n2", "Two");
    model->notes.set({first, second});
    model->setWindowNoteId("n1");
    ThoughtCard& shown = card(first);
    std::unique_ptr<QMenu> menu(shown.makeContextMenu());
    // The menu was made for n1 and the card now shows n2. Had Archive followed the card, it would
    // have archived n2 and left n1 open, and the check below would find "n1".
    shown.setFacts(gatherCardFacts(*model, second, false));
    menu->actions().back()->trigger();  // Archive
    EXPECT_EQ(model->windowNoteId.get(), std::nullopt) << "the note of the menu, n1, was archived";
}

TEST_F(ThoughtCardTest, WithoutAWindowManagerADoubleClickOnlySelects) {
    // The outcome depends on there being no shared window manager, so the test stops here if one
    // is present.
    ASSERT_TRUE(VevuWindows::shared.isNull());
    const Note note = thought("n1", "One");
    model->notes.set({note});
    ThoughtCard& shown = card(note);
    ASSERT_TRUE(fixtures::showAndWait(shown));
    // A simulated double click also delivers an ordinary press and release, so the note is
    // selected as by a single click.
    QTest::mouseDClick(&shown, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(model->windowNoteId.get(), "n1");
    // Cleared first, so that a menu entry that selected the note instead of opening a window would
    // show in the last check.
    model->setWindowNoteId(std::nullopt);
    std::unique_ptr<QMenu> menu(shown.makeContextMenu());
    menu->actions().front()->trigger();
    EXPECT_EQ(model->windowNoteId.get(), std::nullopt);
}

TEST_F(ThoughtCardTest, TheCardIsOneSelectableButtonWithShowActions) {
    model->brains.set({brain("b1", "Work")});
    model->tags.set({tag("t1", "ideas")});
    model->people.set({person("p1", "Ada")});
    Note note = thought("n1", "Plan", "b1");
    // "t-gone" is not among the model's tags. It must drop out of the facts without taking t1
    // along.
    note.tagIds = {"t1", "t-gone"};
    note.personIds = {"p1"};
    model->notes.set({note});
    // Selected is passed in by hand while the model has no open note, so the accessible state
    // below comes from the card's facts.
    ThoughtCard& shown = card(note, true);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&shown);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_TRUE(face->state().selected);
    EXPECT_EQ(shown.facts().tags.size(), 1U) << "a tag that is gone is skipped";
    const QStringList names = actions(shown);
    for (const char* name : {"Open in New Window", "Show brain Work", "Show tag ideas", "Show Ada"}) {
        EXPECT_TRUE(names.contains(name)) << name;
    }
    face->actionInterface()->doAction("Show tag ideas");
    EXPECT_EQ(model->windowSection.get(), section(Kind::tag, "t1"));
    // The standard press action does what a click does: it opens the note in the detail.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->windowNoteId.get(), "n1");
}

TEST_F(ThoughtCardTest, TheEmptyDetailAsksForWhatTheSectionLists) {
    struct Case {
        WindowSection section;
        std::string message;
        bool hint;
    };
    const std::vector<Case> table{{section(Kind::todos), "Pick a todo to edit it here.", false},
                                  {section(Kind::awaits), "Pick an Await to see it here.", false},
                                  {section(Kind::stream), "Pick a vevu to read it here.", true},
                                  {section(Kind::brain, "b"), "Pick a vevu to read it here.", true},
                                  {section(Kind::people), "Pick a vevu to read it here.", true}};
    for (const Case& c : table) {
        NothingOpen nothing(c.section);
        EXPECT_EQ(nothing.message().text().toStdString(), c.message);
        // The widget is never shown, so isVisible() would be false in every case. isVisibleTo()
        // tells whether the hint would appear along with its parent.
        EXPECT_EQ(nothing.hint().isVisibleTo(&nothing), c.hint) << c.message;
        // Checked in the cases without a hint too: the label keeps its text and is only hidden.
        EXPECT_EQ(nothing.hint().text(), "Double-click one to open it in its own window.");
    }
}

}  // namespace thought_card_tests
}  // namespace vevu
