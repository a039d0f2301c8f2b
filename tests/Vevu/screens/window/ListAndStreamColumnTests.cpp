// The list column and the stream column through real widgets over a model
// of fakes: which list shows for each section and search, the composer,
// the person header, the shared brain's notice, todos and empty states,
// the footer, the cards in feed order with the selection, the keyboard,
// and the open shared brain kept in the model.
#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/todos/SharedTodoCard.hpp"
#include "Vevu/screens/window/ListColumn.hpp"
#include "Vevu/screens/window/SearchResults.hpp"
#include "Vevu/screens/window/StreamColumn.hpp"
#include "Vevu/screens/window/ThoughtCard.hpp"
#include "WindowScreenFixture.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "support/TodoFixtures.hpp"
#include "support/WidgetProbe.hpp"

namespace vevu {
namespace list_and_stream_column_tests {

using Shows = ListColumn::Shows;

// Adds nothing to the shared fixture; deriving a class gives these tests a suite name of their
// own.
class ListColumnTest : public fixtures::WindowScreenTest {};

TEST_F(ListColumnTest, ShowsTheSearchOrTheSectionsList) {
    SearchResults results(*model);
    ListColumn list(*model, results, clock());
    struct Case {
        WindowSection section;
        std::string query;
        Shows shows;
    };
    const std::vector<Case> table{
        {section(Kind::today), "", Shows::today},         {section(Kind::todos), "", Shows::todos},
        {section(Kind::awaits), "", Shows::awaits},       {section(Kind::people), "", Shows::people},
        {section(Kind::stream), "", Shows::stream},       {section(Kind::archived), "", Shows::stream},
        {section(Kind::brain, "b"), "", Shows::stream},   {section(Kind::shared, "s"), "", Shows::stream},
        {section(Kind::stream), "plan", Shows::search},   {section(Kind::today), "plan", Shows::search},
        {section(Kind::people), "plan", Shows::search},   {section(Kind::todos), "plan", Shows::todos},
        {section(Kind::stream), " \n\t ", Shows::stream}, {section(Kind::stream), "", Shows::stream}};
    for (const Case& c : table) {
        // One ListColumn serves the whole table, so each row also checks the switch from the row
        // before. Section and query are both set before settle(), which means the column is judged
        // on the pair and not on a step between them.
        model->setWindowSection(c.section);
        model->setSearchQuery(c.query);
        settle();
        EXPECT_EQ(list.shows(), c.shows) << static_cast<int>(c.section.kind) << " '" << c.query << "'";
    }
    // One brain to another keeps the same stream column.
    model->setWindowSection(section(Kind::brain, "b1"));
    settle();
    // Kept by address to check identity. Going from brain b1 to tag t1 must reuse this widget,
    // since a column made anew could show the same list and still lose what the old one held.
    QWidget* stream = &list.current();
    model->setWindowSection(section(Kind::tag, "t1"));
    settle();
    EXPECT_EQ(&list.current(), stream);
}

class StreamColumnTest : public fixtures::WindowScreenTest {
protected:
    // Made on first use, so a test can fill the model before the column reads it; later calls
    // return the same widget. The check is an EXPECT because a fatal ASSERT returns without a
    // value and can't stand in a function that returns a reference.
    StreamColumn& column() {
        if (!column_) {
            column_ = std::make_unique<StreamColumn>(*model, clock());
            column_->resize(420, 900);
            EXPECT_TRUE(fixtures::showAndWait(*column_));
            settle();
        }
        return *column_;
    }
    // The section is set before column() is called. The first show in a test therefore builds the
    // column directly on that section, and later ones switch a column that already exists.
    void show(const WindowSection& shown) {
        model->setWindowSection(shown);
        column();
        settle();
    }
    // The list holds rows of other kinds as well, so the cast keeps the keys whose widget is a
    // ThoughtCard. The order is that of liveKeys(), which lets a test compare it with the feed
    // order.
    [[nodiscard]] std::vector<std::string> thoughtKeys() {
        std::vector<std::string> keys;
        for (const std::string& key : column().list().liveKeys()) {
            if (dynamic_cast<ThoughtCard*>(column().list().widgetFor(key)) != nullptr) keys.push_back(key);
        }
        return keys;
    }
    // Finds the footer by its exact text, so a change of wording must be made here too, or the
    // tests that expect no footer would pass without checking anything. A label that exists but is
    // hidden inside the column doesn't count.
    [[nodiscard]] bool footerShown() {
        for (QWidget* widget : column().findChildren<QWidget*>()) {
            const auto* label = dynamic_cast<SymbolLabel*>(widget);
            if (label != nullptr && label->text() == "You're up to date." && label->isVisibleTo(&column())) return true;
        }
        return false;
    }
    void destroyColumn() { column_.reset(); }

private:
    // As a member of the derived fixture it is destroyed before the members of the base fixture.
    std::unique_ptr<StreamColumn> column_;
};

// The person "px" has no record and still gets the composer: the kind of section decides, not
// whether its record exists. The archive and a shared brain are the two kinds here without one.
TEST_F(StreamColumnTest, TheComposerShowsEverywhereButTheArchiveAndSharedBrains) {
    model->people.set({person("p1", "Ada")});
    const std::vector<std::pair<WindowSection, bool>> table{
        {section(Kind::stream), true},       {section(Kind::brain, "b"), true},   {section(Kind::tag, "t"), true},
        {section(Kind::person, "p1"), true}, {section(Kind::person, "px"), true}, {section(Kind::archived), false},
        {section(Kind::shared, "s"), false}};
    for (const auto& [shown, composer] : table) {
        show(shown);
        // isVisibleTo() asks whether the composer would show if the column did, so the answer
        // doesn't depend on the state of the window around it.
        EXPECT_EQ(column().composer().isVisibleTo(&column()), composer) << static_cast<int>(shown.kind) << shown.id;
    }
}

TEST_F(StreamColumnTest, APersonsPageHasTheHeaderOnlyWhileThePersonExists) {
    model->people.set({person("p1", "Ada")});
    show(section(Kind::person, "p1"));
    ASSERT_NE(column().personHeader(), nullptr);
    // The names are Qt object names, so renaming those objects in the header breaks these lookups
    // without a compile error.
    EXPECT_NE(column().personHeader()->findChild<QWidget*>("PersonHeader"), nullptr);
    EXPECT_NE(column().personHeader()->findChild<QWidget*>("PersonAwaits"), nullptr);

    // The record goes while the section still points at p1. The header must then be gone
    // altogether, not just hidden, and the page falls back to the composer above the general empty
    // state.
    model->people.set({});
    settle();
    EXPECT_EQ(column().personHeader(), nullptr);
    EXPECT_TRUE(column().composer().isVisibleTo(&column()));
    EXPECT_TRUE(column().showsEmptyState());
    EXPECT_EQ(column().emptyState().titleLabel().text(), "Nothing here yet");
}

// Notices are kept by shared brain id, and the page must match both that id and the shared kind
// before it shows one.
TEST_F(StreamColumnTest, TheNoticeShowsOnlyOnItsSharedBrainsPage) {
    model->sharedBrainNotes.set({{"s1", "Ada changed the key."}});
    show(section(Kind::shared, "s1"));
    EXPECT_TRUE(column().notice().isVisibleTo(&column()));
    EXPECT_EQ(column().notice().text(), "Ada changed the key.");
    // Each page fails in its own way: s2 is a shared brain without a notice, stream has no id, and
    // the brain "s1" has the right id but the wrong kind.
    for (const WindowSection& other :
         {section(Kind::shared, "s2"), section(Kind::stream), section(Kind::brain, "s1")}) {
        show(other);
        EXPECT_FALSE(column().notice().isVisibleTo(&column())) << other.id;
    }
}

TEST_F(StreamColumnTest, EachSectionHasItsEmptyStateAndNoFooter) {
    SharedBrainContents locked = shared("s-locked", "Vault");
    // A locked shared brain gets its own title and description, although it is just as empty as
    // the open one.
    locked.locked = true;
    model->sharedBrains.set({locked, shared("s-open", "Team")});
    struct Case {
        WindowSection section;
        std::string title;
        std::string description;
        std::string symbol;
    };
    const std::string inShared =
        "Thoughts in this shared brain show up here. Check off todos assigned to you here, and edit the rest on the "
        "web.";
    // "s-missing" isn't among the shared brains set above and reads the same as the open, empty
    // one. Only the archive has a symbol of its own; the other rows share "rectangle.stack".
    const std::vector<Case> table{
        {section(Kind::stream), "Nothing vevued yet", "Type above, drop a file, or press the mic.", "rectangle.stack"},
        {section(Kind::archived), "Nothing archived", "Archive a thought to keep it out of Stream. It shows up here.",
         "archivebox"},
        {section(Kind::shared, "s-locked"), "This brain is locked here",
         "Its key isn't on this computer yet. Open Vevu on the web once to unlock it.", "rectangle.stack"},
        {section(Kind::shared, "s-open"), "Nothing here yet", inShared, "rectangle.stack"},
        {section(Kind::shared, "s-missing"), "Nothing here yet", inShared, "rectangle.stack"},
        {section(Kind::brain, "b"), "Nothing here yet", "Thoughts you vevu here show up in this list.",
         "rectangle.stack"},
        {section(Kind::tag, "t"), "Nothing here yet", "Thoughts you vevu here show up in this list.",
         "rectangle.stack"}};
    for (const Case& c : table) {
        show(c.section);
        EXPECT_TRUE(column().showsEmptyState()) << c.title;
        EXPECT_EQ(column().emptyState().titleLabel().text().toStdString(), c.title);
        EXPECT_EQ(column().emptyState().descriptionLabel().text().toStdString(), c.description);
        EXPECT_EQ(column().emptyState().icon().toStdString(), c.symbol);
        // The footer belongs under content, so it must not appear together with an empty state.
        EXPECT_FALSE(footerShown()) << c.title;
    }
}

TEST_F(StreamColumnTest, ASharedBrainWithTodosButNoThoughtsListsTheTodosAndTheFooter) {
    SharedBrainContents team = shared("s1", "Team");
    Todo done = fixtures::openTodo("todo-done", "Done");
    done.status = TodoStatus::done();
    done.completedAt = nowAtStart;
    Todo later = fixtures::openTodo("todo-later", "Later");
    later.dueAt = nowAtStart + 86'400'000;
    Todo sooner = fixtures::openTodo("todo-sooner", "Sooner");
    sooner.dueAt = nowAtStart;
    Todo proposed = fixtures::openTodo("todo-proposed", "Maybe");
    proposed.status = TodoStatus::proposed();
    // Given in an order that differs from the expected one, so that passing the list through
    // unsorted would fail.
    team.todos = {done, later, proposed, sooner};
    model->sharedBrains.set({team});
    show(section(Kind::shared, "s1"));
    EXPECT_FALSE(column().showsEmptyState());
    std::vector<std::string> todos;
    for (const std::string& key : column().list().liveKeys()) {
        if (auto* card = dynamic_cast<SharedTodoCard*>(column().list().widgetFor(key))) todos.push_back(card->todoId());
    }
    EXPECT_EQ(todos, (std::vector<std::string>{"todo-sooner", "todo-later", "todo-done"}));
    EXPECT_NE(column().findChild<QWidget*>("SectionHeading"), nullptr);
    EXPECT_TRUE(footerShown());
}

TEST_F(StreamColumnTest, CardsFollowTheFeedWithTheOpenNoteSelectedAndTheFooterUnderThem) {
    // The notes are one hour, one minute and ten minutes old, in that order. The feed must sort
    // them newest first: n-new, n-mid, n-old.
    model->notes.set({thought("n-old", "Old", "brain-inbox", nowAtStart - 3'600'000),
                      thought("n-new", "New", "brain-inbox", nowAtStart - 60'000),
                      thought("n-mid", "Mid", "brain-inbox", nowAtStart - 600'000)});
    // Set before the column exists, so the selection has to be read when the cards are made and
    // not only when the id changes.
    model->setWindowNoteId("n-mid");
    show(section(Kind::stream));
    EXPECT_EQ(thoughtKeys(), (std::vector<std::string>{"n-new", "n-mid", "n-old"}));
    EXPECT_TRUE(footerShown());
    EXPECT_TRUE(column().card("n-mid")->facts().selected);
    EXPECT_FALSE(column().card("n-new")->facts().selected);

    // A click selects at once; the cards follow on the next turn and keep
    // their widgets.
    ThoughtCard* newest = column().card("n-new");
    QTest::mouseClick(newest, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(model->windowNoteId.get(), "n-new");
    settle();
    EXPECT_EQ(column().card("n-new"), newest);
    EXPECT_TRUE(newest->facts().selected);
    EXPECT_FALSE(column().card("n-mid")->facts().selected);
}

// The focused card handles the key, and the open note follows the focus: from n1, two presses of
// Down reach n3, and one Up goes back to n2.
TEST_F(StreamColumnTest, DownAndUpMoveTheFocusAndTheSelectionAlongTheCards) {
    model->notes.set({thought("n1", "One", "brain-inbox", nowAtStart - 1000),
                      thought("n2", "Two", "brain-inbox", nowAtStart - 2000),
                      thought("n3", "Three", "brain-inbox", nowAtStart - 3000)});
    show(section(Kind::stream));
    column().activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so sending
    // keys before this wait ends would have no target.
    ASSERT_TRUE(QTest::qWaitFor([&] { return column().isActiveWindow(); }, 5000));
    ASSERT_TRUE(column().list().focusRow("n1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The focus widget is asked for again at each press, because the press before has moved the
    // focus to another card.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(model->windowNoteId.get(), "n3");
    EXPECT_EQ(QApplication::focusWidget(), column().card("n3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(model->windowNoteId.get(), "n2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // The Up before has already reached n1, and Return on that card must leave n1 as the open
    // note.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(model->windowNoteId.get(), "n1");
}

// Guards the cost of an edit in a long list: one card updated, none made, and no jump in what is
// on screen.
TEST_F(StreamColumnTest, AnEditedNoteRebuildsOnlyItsCardAndKeepsTheScroll) {
    std::vector<Note> notes;
    // Ages rise by one second per note, from 1 s for n0 to 300 s for n299, so the feed order
    // equals the index order and n150 sits in the middle.
    for (int i = 0; i < 300; ++i)
        notes.push_back(thought("n" + std::to_string(i), "Thought " + std::to_string(i), "brain-inbox",
                                nowAtStart - 1000.0 * (i + 1)));
    model->notes.set(notes);
    show(section(Kind::stream));
    ASSERT_TRUE(column().list().scrollToRow("n150"));
    // The first live row and its y position are the reference for the scroll. Being far from the
    // top matters here, since a list that went back to its start would otherwise look unchanged.
    const std::string top = column().list().liveKeys().front();
    const int topY = column().list().widgetFor(top)->y();
    // Clears what building and scrolling have counted, so the numbers below belong to the edit
    // alone.
    column().list().resetCounts();
    notes[150].title = "Edited";
    // The newer updatedAt marks the note as changed but must not move it up the feed; the checks
    // on the first row and its position would catch that.
    notes[150].updatedAt = nowAtStart;
    model->notes.set(notes);
    settle();
    EXPECT_EQ(column().list().updatedCount(), 1U);
    EXPECT_EQ(column().list().madeCount(), 0U);
    EXPECT_EQ(column().card("n150")->facts().note.title, "Edited");
    EXPECT_EQ(column().list().liveKeys().front(), top);
    EXPECT_EQ(column().list().widgetFor(top)->y(), topY) << "what the user sees stays where it was";
}

// The column writes the id of the shared brain it shows into the model, replaces it when the
// section changes to another, and clears it on a section of another kind.
TEST_F(StreamColumnTest, TheOpenSharedBrainFollowsTheSectionWhileTheColumnShows) {
    model->sharedBrains.set({shared("s1", "Team")});
    show(section(Kind::shared, "s1"));
    EXPECT_EQ(model->openSharedBrainId.get(), "s1");
    model->setWindowSection(section(Kind::shared, "s2"));
    settle();
    EXPECT_EQ(model->openSharedBrainId.get(), "s2");
    model->setWindowSection(section(Kind::stream));
    settle();
    EXPECT_EQ(model->openSharedBrainId.get(), std::nullopt);
    model->setWindowSection(section(Kind::shared, "s1"));
    settle();
    column().hide();
    // Read without a settle() after hide(), so the id must be cleared by the time hide() returns,
    // not on a later turn of the loop.
    EXPECT_EQ(model->openSharedBrainId.get(), std::nullopt) << "a column that goes lets go";
}

// The column reuses its rows when their keys stay and asks the revisions of
// the cards shown only: after any change its cards must show what a column
// made afresh over the same model shows.
TEST_F(StreamColumnTest, AfterEachKindOfChangeTheCardsShowWhatAFreshColumnShows) {
    std::vector<Note> notes;
    for (int i = 0; i < 40; ++i) {
        // Even numbers go to brain-work and odd ones to brain-inbox, a minute apart, with n0 the
        // newest.
        notes.push_back(thought("n" + std::to_string(i), "Thought " + std::to_string(i),
                                i % 2 == 0 ? "brain-work" : "brain-inbox", nowAtStart - 60'000.0 * (i + 1)));
    }
    model->brains.set({brain("brain-inbox", "Inbox"), brain("brain-work", "Work")});
    model->notes.set(notes);
    show(section(Kind::stream));
    // The indexes used by the cases are positions in the stored list, not in the feed. They shift
    // after the deletion: with n0 gone, list[3] is n4, a brain-work note, so filing it under
    // brain-inbox is a real change.
    const auto changeNotes = [&](const std::function<void(std::vector<Note>&)>& change) {
        // Stored as the catalog stores a changed list: swapped in.
        std::vector<Note> changed = model->notes.get();
        change(changed);
        model->notes.modify([&](std::vector<Note>& held) { std::swap(held, changed); });
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes add up, each one running on the state the earlier ones left, so their order
    // matters. The second case leaves updatedAt alone: a column that looked only at the time of
    // change would keep the old title.
    const std::vector<Case> cases = {
        {"a title edited",
         [&] {
             changeNotes([&](std::vector<Note>& list) {
                 list[1].title = "Edited title";
                 list[1].updatedAt = nowAtStart;
             });
         }},
        {"a note's text edited in place",
         [&] { changeNotes([&](std::vector<Note>& list) { list[2].title = "Same time, new title"; }); }},
        {"a note deleted", [&] { changeNotes([&](std::vector<Note>& list) { list.erase(list.begin()); }); }},
        {"a note filed elsewhere",
         [&] { changeNotes([&](std::vector<Note>& list) { list[3].brainId = "brain-inbox"; }); }},
        {"the sort changed",
         [&] { model->remoteSnapshot.modify([](VaultSnapshot& s) { s.settings.feedSort = FeedSort::oldest; }); }},
        {"a brain renamed",
         [&] {
             // No note changes here, only the name of a brain. Cards that show the name must still
             // notice it.
             model->brains.set({brain("brain-inbox", "Inbox"), brain("brain-work", "Office")});
         }},
        {"a note pinned",
         [&] {
             // The pin is kept in the settings of the snapshot, apart from the notes, so the card
             // has to change without any change to its note.
             model->remoteSnapshot.modify(
                 [](VaultSnapshot& s) { s.settings.pinnedNoteIds = std::vector<std::string>{"n20"}; });
         }},
        {"a note opened", [&] { model->setWindowNoteId("n5"); }},
        {"the sort back",
         [&] { model->remoteSnapshot.modify([](VaultSnapshot& s) { s.settings.feedSort = FeedSort::newest; }); }}};
    // Turns each live card into one line that can be compared. For n20, once pinned and with
    // Office as its shown brain, the line starts with "n20 (pinned) [Office]", followed by the
    // texts on the card.
    const auto shownCards = [](StreamColumn& shown) {
        std::vector<std::string> cards;
        for (const std::string& key : shown.list().liveKeys()) {
            const ThoughtCard* card = shown.card(key);
            // A live row that isn't a thought has no card and is left out.
            if (card == nullptr) continue;
            std::string line =
                key + (card->facts().selected ? " (open)" : "") + (card->facts().pinned ? " (pinned)" : "");
            if (card->facts().shownBrain) line += " [" + card->facts().shownBrain->name + "]";
            for (const std::string& text : shownTexts(*card)) line += " " + text;
            cards.push_back(line);
        }
        return cards;
    };
    for (const Case& c : cases) {
        // Puts the name of the case into each failure message, as the checks are the same for all
        // of them.
        SCOPED_TRACE(c.name);
        c.change();
        settle();
        StreamColumn fresh(*model, clock());
        // The same size as the column under test. With another height a different set of rows
        // could be live, and the two lists of cards would differ for no other reason.
        fresh.resize(420, 900);
        ASSERT_TRUE(fixtures::showAndWait(fresh));
        settle();
        EXPECT_EQ(shownCards(column()), shownCards(fresh));
        // The cards cover the live rows; comparing rows() as well checks the order and keys of the
        // list itself.
        EXPECT_EQ(column().list().rows(), fresh.list().rows());
    }
}

// Marking needs two things at once, a visible column and an active app. The test takes each away
// in turn and expects the mark when it comes back.
TEST_F(StreamColumnTest, TheOpenSharedBrainIsMarkedSeenWhenItShowsAndWhenTheAppBecomesActiveAgain) {
    // Puts one unread scope for s1 in the model at the given revision. A higher revision stands
    // for news that arrived after the last mark.
    const auto unreadAt = [&](std::int64_t revision) {
        SharedBrainScope scope;
        scope.id = "s1";
        scope.revision = revision;
        scope.unread = true;
        model->setSharedScopes({scope});
    };
    model->sharedBrains.set({shared("s1", "Team")});
    unreadAt(3);
    model->dek.set(crypto::SymmetricKey::random());
    // Each revision the model marked seen for the brain. The mark is made
    // before the service is asked; without an account here the asking fails
    // and the mark is taken back, which the test waits for, so that no call
    // is left on the pool when the model goes.
    std::vector<std::int64_t> marked;
    // Records a revision when the marks hold s1. Taking the mark back removes the entry, which
    // changes the map but adds nothing to the record.
    const auto token = model->sharedSeenMarked.observe([&](const std::map<std::string, std::int64_t>& marks) {
        if (const auto found = marks.find("s1"); found != marks.end()) marked.push_back(found->second);
    });
    // Runs the main loop until the mark for s1 is gone, for at most 20 seconds. The next step then
    // starts from marks without s1, so its own mark is seen as a new one.
    const auto answered = [&] {
        return parts.rt.main.runUntil([&] { return !model->sharedSeenMarked->contains("s1"); },
                                      std::chrono::seconds(20));
    };
    // Emits the signal by hand and then drains the work it queued. It doesn't touch
    // parts.shell.active, which the test has to set beforehand.
    const auto activate = [&] {
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        parts.rt.drain();
    };

    // Set before the column is first shown, since showing it is itself an occasion to mark.
    parts.shell.active = false;
    show(section(Kind::shared, "s1"));
    parts.rt.drain();
    EXPECT_TRUE(marked.empty()) << "in the background nothing is marked";

    parts.shell.active = true;
    activate();
    EXPECT_EQ(marked, std::vector<std::int64_t>{3}) << "marked when the app comes back";
    ASSERT_TRUE(answered());

    unreadAt(4);
    // Hidden straight after the new revision, with no turn of the loop between, so the column
    // can't act on revision 4 while it is still visible.
    column().hide();
    activate();
    EXPECT_EQ(marked, std::vector<std::int64_t>{3}) << "a hidden column marks nothing";
    // Showing is enough here: no activation is sent, and revision 4 is added to the record after
    // 3.
    ASSERT_TRUE(fixtures::showAndWait(column()));
    parts.rt.drain();
    EXPECT_EQ(marked, (std::vector<std::int64_t>{3, 4})) << "marked when it shows again";
    ASSERT_TRUE(answered());
    // The observer writes to the local vector `marked`, so it has to go before that vector does.
    model->sharedSeenMarked.unobserve(token);
}

}  // namespace list_and_stream_column_tests
}  // namespace vevu
