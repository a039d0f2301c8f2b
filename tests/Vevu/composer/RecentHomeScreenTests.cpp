// The recent list through real widgets over a model of fakes: which page
// shows, the rows' order, count, dividers, titles, previews, ages, meta
// lines and accessibility labels, opening a thought and coming back, the
// header button, and rows and the open detail kept across model changes.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RecentScreenFixture.hpp"
#include "Vevu/composer/RecentRow.hpp"
#include "Vevu/model/ports/Windows.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"

namespace vevu {
namespace recent_home_screen_tests {

using Page = RecentHomeScreen::Page;

// The main window as the model asks for it.
struct RecordingWindows final : Windows {
    // A count rather than a flag, so that a click which asks for the window twice is noticed too.
    int shown = 0;
    void showMain() override { ++shown; }
};

// Adds what only these tests need to the shared recent-screen fixture: a screen that holds the
// keyboard focus, and a list of the rows with a divider.
class RecentHomeScreenTest : public fixtures::RecentScreenTest {
protected:
    // Shows the screen as an active window, for what the keyboard does.
    void showActive() {
        // A failed ASSERT returns from this helper only. The failure is recorded, but the calling
        // test goes on.
        ASSERT_TRUE(fixtures::showAndWait(screen()));
        screen().activateWindow();
        // A widget has the keyboard focus only while its window is active, so the hasFocus checks
        // would fail without this wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen().isActiveWindow(); }, 5000));
    }
    // Keeps the order of rowIds, so the result can be compared with a stretch of that list.
    [[nodiscard]] std::vector<std::string> dividedRows() {
        std::vector<std::string> ids;
        for (const std::string& id : rowIds()) {
            if (row(id).hasDividerBelow()) ids.push_back(id);
        }
        return ids;
    }
};

// The texts come in the order in which findChildren walks the widgets, so the comparison fixes the
// order of the labels as well as their words.
std::vector<std::string> labelTexts(QWidget& root) {
    std::vector<std::string> texts;
    for (const TextLabel* label : root.findChildren<TextLabel*>()) texts.push_back(label->text().toStdString());
    return texts;
}

TEST_F(RecentHomeScreenTest, WithNothingLiveToListTheEmptyStateShows) {
    Note archived = thought("note-a", "Old", nowAtStart);
    archived.archivedAt = nowAtStart;
    Note habit = thought("note-h", "Walk", nowAtStart);
    habit.habitId = "habit-1";
    Note emptyHabit = thought("note-e", "Listed", nowAtStart);
    emptyHabit.habitId = "";
    // The page must be the same whether there are no notes at all or only notes that the list
    // leaves out, one archived and one belonging to a habit.
    for (const auto& notes : {std::vector<Note>{}, std::vector<Note>{archived, habit}}) {
        model->notes.set(notes);
        screen().evaluate();
        EXPECT_EQ(screen().page(), Page::empty) << notes.size();
    }
    EXPECT_EQ(labelTexts(screen().emptyState()),
              (std::vector<std::string>{"Nothing vevued yet", "Type above, drop a file, or press the mic."}));

    model->notes.set({archived, habit, emptyHabit});
    settle();
    EXPECT_EQ(screen().page(), Page::list) << "an empty habit id is no habit";
    EXPECT_EQ(rowIds(), std::vector<std::string>{"note-e"});
}

TEST_F(RecentHomeScreenTest, TheNewestComeFirstEqualTimesByTheGreaterIdUpToTheLimitWithDividersBetween) {
    std::vector<Note> notes;
    // Each note is one second older than the one before while its id grows, from note-10 to
    // note-21. Ordering by id alone would therefore turn these rows round and fail.
    for (int i = 0; i < 12; ++i) notes.push_back(thought("note-" + std::to_string(10 + i), "T", nowAtStart - i * 1000));
    notes.push_back(thought("note-same-a", "A", nowAtStart + 5000));
    // The two share a time that is newer than all the rest, so only their ids can decide between
    // them, and b goes before a.
    notes.push_back(thought("note-same-b", "B", nowAtStart + 5000));
    model->notes.set(notes);
    // Of the 14 notes, the two with equal times and note-10 to note-17 fit in the ten; the four
    // oldest drop out.
    model->recentLimit.set(10);
    EXPECT_EQ(screen().page(), Page::list);
    const std::vector<std::string> ids = rowIds();
    ASSERT_EQ(ids.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4),
              (std::vector<std::string>{"note-same-b", "note-same-a", "note-10", "note-11"}));
    EXPECT_EQ(dividedRows(), std::vector<std::string>(ids.begin(), ids.end() - 1)) << "nine dividers, none last";

    model->recentLimit.set(5);
    settle();
    EXPECT_EQ(rowIds(), std::vector<std::string>(ids.begin(), ids.begin() + 5));
    EXPECT_EQ(dividedRows().size(), 4u);
    // With ten rows this one had a divider. Now it is the last and has to lose it, although the
    // row itself stays.
    EXPECT_FALSE(row(ids[4]).hasDividerBelow());
}

TEST_F(RecentHomeScreenTest, TitlesPreviewsAndLabelsFollowTheRawTitle) {
    struct Case {
        std::string name;
        std::string title;
        std::string plainText;
        std::string shownTitle;
        std::optional<std::string> preview;
    };
    // Only a title with no characters is replaced by "Untitled thought"; three spaces are shown as
    // they are. The preview leaves out text that repeats the title, so "Buy milk\n2 litres" leaves
    // "2 litres", and text of nothing but white space gives no preview.
    const std::vector<Case> cases{
        {"untitled with text", "", "call Ana about the lease", "Untitled thought", "call Ana about the lease"},
        {"untitled and empty", "", "   \n ", "Untitled thought", std::nullopt},
        {"text repeats the title", "Buy milk", "Buy milk", "Buy milk", std::nullopt},
        {"text after the title", "Buy milk", "Buy milk\n2 litres", "Buy milk", "2 litres"},
        {"blank title kept", "   ", "body", "   ", "body"},
    };
    for (const Case& c : cases) {
        // Ten seconds of age reads "just now" in each case, which keeps the end of the accessible
        // name constant.
        model->notes.set({thought("note-1", c.title, nowAtStart - 10'000, c.plainText)});
        screen().evaluate();
        const RecentRow& shown = row("note-1");
        EXPECT_EQ(shown.titleLabel().text().toStdString(), c.shownTitle) << c.name;
        EXPECT_EQ(shown.facts().preview, c.preview) << c.name;
        // isHidden reads the label's own state. isVisible would also be false whenever the window
        // around it is not shown.
        EXPECT_EQ(shown.previewLabel().isHidden(), !c.preview.has_value()) << c.name;
        const std::string label = fixtures::readAccessible(row("note-1")).name.toStdString();
        // The name joins title, preview and age with commas and skips a missing preview: "Buy
        // milk, 2 litres, just now" against "Buy milk, just now".
        EXPECT_EQ(label, c.shownTitle + (c.preview ? ", " + *c.preview : "") + ", just now") << c.name;
    }
}

TEST_F(RecentHomeScreenTest, ARowsPreviewIsCutTo180CharactersNeverInsideOne) {
    std::string longLine(400, 'a');
    std::string family;  // one character of seven code points
    // Four emoji held together by three zero-width joiners: 25 bytes in UTF-8, yet one character
    // to the reader. A cut that counted bytes or code points would stop far too early or split the
    // group.
    const std::string man = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    for (int i = 0; i < 200; ++i) family += man;
    struct Case {
        std::string name;
        std::string text;
        std::string expected;
    };
    std::string families;
    // 177 whole characters are kept before the ellipsis, here 177 x 7 = 1239 code points, just as
    // 177 plain letters are kept in the other case.
    for (int i = 0; i < 177; ++i) families += man;
    const std::vector<Case> cases{
        {"a long first line", longLine + "\nsecond line", std::string(177, 'a') + "\u2026"},
        {"characters of many code points", family, families + "\u2026"},
    };
    for (const Case& c : cases) {
        model->notes.set({thought("note-1", "Title", nowAtStart, c.text)});
        screen().evaluate();
        EXPECT_EQ(row("note-1").facts().preview, c.expected) << c.name;
        // The label's text is checked as well as the facts, so the cut is made in the text itself
        // and not left to how the label draws it.
        EXPECT_EQ(row("note-1").previewLabel().text().toStdString(), c.expected) << c.name;
    }
}

TEST_F(RecentHomeScreenTest, AgesRoundAtEachUnitFromTheInjectedClock) {
    struct Case {
        double secondsAgo;
        std::string age;
    };
    // Each unit is rounded from the rounded one below it. 89.5 minutes becomes 90, which is 1.5
    // hours and reads "2h ago"; dividing the seconds directly would give 1.49 and "1h ago". Below
    // 20 rounded seconds, and for a time in the future, the age is "just now". From seven rounded
    // days on, a date takes over.
    const std::vector<Case> cases{
        {10, "just now"},      {-3600, "just now"},     {19.4, "just now"},      {19.5, "20s ago"},
        {59.4, "59s ago"},     {59.5, "1m ago"},        {89, "1m ago"},          {90, "2m ago"},
        {89.5 * 60, "2h ago"}, {23.5 * 3600, "1d ago"}, {6.4 * 86400, "6d ago"}, {6.5 * 86400, "Dec 16"},
    };
    model->notes.set({thought("note-1", "Title", nowAtStart)});
    for (const Case& c : cases) {
        // The clock moves while the note keeps its time, so the row has to work out a new age
        // without any change to the note. The clock counts in milliseconds.
        now = nowAtStart + c.secondsAgo * 1000;
        screen().evaluate();
        EXPECT_EQ(row("note-1").facts().age, c.age) << c.secondsAgo;
        EXPECT_EQ(fixtures::readAccessible(row("note-1")).name.toStdString(), "Title, " + c.age) << c.secondsAgo;
    }
}

TEST_F(RecentHomeScreenTest, TheMetaLineNamesThreeTagsCountsTheRestAndTheFiles) {
    model->tags.set({tag("t1", "one"), tag("t2", "two"), tag("t3", "three"), tag("t4", "four"), tag("t5", "five")});
    model->brains.set({Brain::personal("brain-work", "Work", "#2A9D8F", std::nullopt, std::nullopt, 0)});
    Note tagged = thought("note-1", "Plan", nowAtStart);
    tagged.brainId = "brain-work";
    // The order is deliberately not the catalog's, and "missing" is not in the catalog at all. It
    // is neither shown nor counted: five known tags make three names and "+2", not "+3".
    tagged.tagIds = {"t5", "t1", "missing", "t4", "t2", "t3"};
    tagged.pinned = true;
    Note plain = thought("note-2", "Plain", nowAtStart - 1);
    // No brain has this id, so the row must behave as if the note had none.
    plain.brainId = "brain-gone";
    plain.pinned = false;
    model->notes.set({tagged, plain});
    unlockWith({file("att-1", "note-1", "photo.png", "image/png")});
    settle();

    EXPECT_EQ(row("note-1").metaTexts(), (std::vector<std::string>{"#one", "#two", "#three", "+2", "1 image"}))
        << "the catalog's order";
    // The spoken name has no "+2": it lists all five tags, and adds the pin and the brain's name,
    // which the meta line does not put into words.
    EXPECT_EQ(fixtures::readAccessible(row("note-1")).name.toStdString(),
              "Plan, Pinned, Brain Work, Tag one, Tag two, Tag three, Tag four, Tag five, 1 image, just now");
    EXPECT_TRUE(row("note-1").showsBrainMark());

    EXPECT_EQ(row("note-2").metaTexts(), std::vector<std::string>{});
    EXPECT_EQ(fixtures::readAccessible(row("note-2")).name.toStdString(), "Plain, just now") << "no brain, not pinned";
    EXPECT_FALSE(row("note-2").showsBrainMark()) << "the plain glyph";
    EXPECT_EQ(fixtures::readAccessible(row("note-2")).role, QAccessible::Button);
    EXPECT_EQ(row("note-2").accessibleDescription(), "Opens the thought");
}

TEST_F(RecentHomeScreenTest, ARowOpensItsThoughtAndBackOrEscapeReturnToTheList) {
    model->notes.set({thought("note-1", "First", nowAtStart), thought("note-2", "Second", nowAtStart - 1)});
    showActive();
    QTest::mouseClick(&row("note-2"), Qt::LeftButton);
    settle();
    // The click is checked in the model and on the screen, as opening a thought means selecting
    // its note and the page follows from that.
    EXPECT_EQ(model->selectedNoteId.get(), "note-2");
    EXPECT_EQ(screen().page(), Page::detail);
    EXPECT_EQ(screen().detail().title().text(), "Second");

    QTest::mouseClick(&screen().detail().backButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->selectedNoteId.get(), std::nullopt);
    EXPECT_EQ(screen().page(), Page::list);

    // By keyboard: Return on the row, Escape on the detail, the focus
    // following to the back button and back to the row.
    row("note-1").setFocus();
    QTest::keyClick(&row("note-1"), Qt::Key_Return);
    settle();
    EXPECT_EQ(screen().page(), Page::detail);
    EXPECT_TRUE(screen().detail().backButton().hasFocus());
    // Escape goes to whichever widget holds the focus, here the back button, as a real key press
    // would, so it has to work from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(screen().page(), Page::list);
    EXPECT_TRUE(row("note-1").hasFocus());
}

TEST_F(RecentHomeScreenTest, TheOpenDetailAndTheFocusedRowSurviveModelChanges) {
    model->notes.set({thought("note-1", "First", nowAtStart), thought("note-2", "Second", nowAtStart - 1)});
    showActive();
    // The address is kept to tell a row that was updated from one that was built anew under the
    // same id, which would have lost the focus.
    RecentRow* focusedRow = &row("note-2");
    focusedRow->setFocus();

    // A sync brings a newer thought and rewrites the focused one; a minute passes.
    Note rewritten = thought("note-2", "Second, edited", nowAtStart - 1);
    // The rewritten note keeps its id and its time and changes only its title, so its row stays
    // behind note-1 while the newer note-0 goes in front.
    model->notes.set({thought("note-0", "Newest", nowAtStart + 10), thought("note-1", "First", nowAtStart), rewritten});
    now += 60'000;
    settle();
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"note-0", "note-1", "note-2"}));
    EXPECT_EQ(&row("note-2"), focusedRow) << "the same row widget";
    EXPECT_TRUE(focusedRow->hasFocus());
    EXPECT_EQ(focusedRow->titleLabel().text(), "Second, edited");
    // The note was one millisecond old at the start, so after 60 seconds it is 60.001 seconds old
    // and reads one minute.
    EXPECT_EQ(focusedRow->facts().age, "1m ago");

    model->selectNote("note-1");
    settle();
    ThoughtDetail* detail = &screen().detail();
    detail->backButton().setFocus();
    // Each round changes the notes, sets the brains and moves the clock together. Several rounds
    // show that the detail and its focus survive repeated changes and not just the first.
    for (int i = 0; i < 3; ++i) {
        model->notes.modify(
            [&](std::vector<Note>& notes) { notes.push_back(thought("note-x" + std::to_string(i), "X", now)); });
        model->brains.set({});
        now += 60'000;
        settle();
        EXPECT_EQ(screen().page(), Page::detail) << i;
        EXPECT_EQ(&screen().detail(), detail);
        EXPECT_TRUE(detail->backButton().hasFocus()) << i;
    }
    // One minute passed before the detail was opened and three more in the loop, so note-1, dated
    // at the start, is four minutes old. The line kept up although the widget was never replaced.
    EXPECT_EQ(detail->datedLine().text(), "4m ago");
}

TEST_F(RecentHomeScreenTest, AThoughtThatGoesWhileOpenReturnsThePageToTheList) {
    model->notes.set({thought("note-1", "First", nowAtStart), thought("note-2", "Second", nowAtStart - 1)});
    model->selectNote("note-2");
    EXPECT_EQ(screen().page(), Page::detail);
    // The open note vanishes while its id is still selected, so the page cannot go by the
    // selection alone.
    model->notes.set({thought("note-1", "First", nowAtStart)});
    settle();
    EXPECT_EQ(screen().page(), Page::list);
    EXPECT_EQ(rowIds(), std::vector<std::string>{"note-1"});

    model->selectNote("note-1");
    settle();
    // This time no other note is left, so leaving the detail has to end on the empty state and not
    // on a list without rows.
    model->notes.set({});
    settle();
    EXPECT_EQ(screen().page(), Page::empty);
}

TEST_F(RecentHomeScreenTest, OpenVevuShowsTheMainWindowThroughTheModel) {
    model->notes.set({thought("note-1", "First", nowAtStart)});
    ASSERT_TRUE(fixtures::showAndWait(screen()));
    QAbstractButton& button = screen().list().openWindowButton();
    EXPECT_EQ(button.text(), "Open Vevu");
    QWidget* heading = fixtures::findByAccessibleName(screen().list(), "Recent");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(fixtures::readAccessible(*heading).role, QAccessible::Heading);
    EXPECT_EQ(button.toolTip(), plainToolTip(RecentList::openWindowTip));
    QTest::mouseClick(&button, Qt::LeftButton);
    settle();  // no window manager yet: nothing happens

    RecordingWindows windows;
    model->bindWindows(&windows);
    QTest::mouseClick(&button, Qt::LeftButton);
    settle();
    // Exactly one: the click made before the windows were bound was dropped, not kept and carried
    // out later.
    EXPECT_EQ(windows.shown, 1);
    // The windows object is local to this test while the model belongs to the fixture and outlives
    // it, so the model must let go of the pointer first.
    model->bindWindows(nullptr);
}

TEST_F(RecentHomeScreenTest, EveryControlIsNamed) {
    model->tags.set({tag("t1", "one")});
    Note note = thought("note-1", "First", nowAtStart);
    // The tag and the recording give the row and the detail more to show, so the check covers more
    // than a bare title.
    note.tagIds = {"t1"};
    model->notes.set({note});
    unlockWith({file("att-1", "note-1", "memo.m4a", "audio/mp4", "hello", 7000)});
    screen().evaluate();
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the widgets that were found.
    EXPECT_EQ(fixtures::unnamedInteractiveWidgets(screen()), std::vector<QWidget*>{});
    // The detail is another page with controls of its own, so it is opened and checked separately.
    model->selectNote("note-1");
    screen().evaluate();
    EXPECT_EQ(fixtures::unnamedInteractiveWidgets(screen().detail()), std::vector<QWidget*>{});
}

}  // namespace recent_home_screen_tests
}  // namespace vevu
