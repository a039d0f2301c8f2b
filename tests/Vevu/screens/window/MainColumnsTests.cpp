// The main columns through real widgets over a model of fakes: the layout
// for each width, section, open item and focus mode, the list column's
// width, the narrow back action, and the window's title and subtitle.
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/composer/CaptureComposer.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/today/TodayPlanner.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/window/ListColumn.hpp"
#include "Vevu/screens/window/MainColumns.hpp"
#include "Vevu/screens/window/NothingOpen.hpp"
#include "Vevu/screens/window/WindowTitles.hpp"
#include "Vevu/shell/sidebar/WindowSectionTitle.hpp"
#include "WindowScreenFixture.hpp"
#include "support/TodoFixtures.hpp"
#include "support/WidgetProbe.hpp"

namespace vevu {
namespace main_columns_tests {

using Shows = MainColumns::Shows;

class MainColumnsTest : public fixtures::WindowScreenTest {
protected:
    // Made on first use at 1000 by 700, which is above the 820 limit. A test that never calls
    // widthTo() therefore runs in the wide layout.
    MainColumns& columns() {
        if (!columns_) {
            columns_ = std::make_unique<MainColumns>(*model, clock());
            columns_->resize(1000, 700);
            EXPECT_TRUE(fixtures::showAndWait(*columns_));
            settle();
        }
        return *columns_;
    }
    // Goes through columns(), so it also makes the widget when it is the first call of a test. The
    // settle() lets the new layout take effect before anything is read.
    void widthTo(int width) {
        columns().resize(width, 700);
        settle();
    }
    // Null means either that no detail exists or that it is of another type, because dynamic_cast
    // passes a null pointer through. Tests check the result before using it.
    template <class Detail>
    [[nodiscard]] Detail* detailAs() {
        return dynamic_cast<Detail*>(columns().detail());
    }

private:
    std::unique_ptr<MainColumns> columns_;
};

// 820 itself is wide and 819 is already narrow. With nothing open, the narrow layout keeps the
// list and shows no detail.
TEST_F(MainColumnsTest, TheWideLayoutStartsAtExactly820Points) {
    model->notes.set({thought("n1", "One")});
    struct Case {
        int width;
        Shows shows;
    };
    // The widths jump back and forth over the limit on one widget, so the layout must switch in
    // both directions; the last 820 repeats the first after a narrow 400.
    for (const Case& c : {Case{820, Shows::wide}, Case{819, Shows::narrowList}, Case{1400, Shows::wide},
                          Case{400, Shows::narrowList}, Case{820, Shows::wide}}) {
        widthTo(c.width);
        EXPECT_EQ(columns().shows(), c.shows) << c.width;
        EXPECT_EQ(columns().listColumn().isVisible(), true) << c.width;
        // In the narrow list the detail may be missing or merely hidden, and both count as not
        // shown.
        EXPECT_EQ(columns().detail() != nullptr && columns().detail()->isVisible(), c.shows == Shows::wide) << c.width;
    }
}

TEST_F(MainColumnsTest, TheListColumnTakes38HundredthsOfTheWidthBetween340And460Points) {
    const std::vector<std::pair<int, int>> table{{820, 340},  {894, 340},  {895, 340},  {900, 342},
                                                 {1000, 380}, {1210, 460}, {1211, 460}, {1800, 460}};
    for (const auto& [width, list] : table) EXPECT_EQ(MainColumns::listWidth(width), list) << width;
    // Checks that the real widget gets the computed width: 1000 gives 380, and 1500 would give 570
    // but stops at 460.
    widthTo(1000);
    EXPECT_EQ(columns().listColumn().width(), 380);
    widthTo(1500);
    EXPECT_EQ(columns().listColumn().width(), 460);
}

TEST_F(MainColumnsTest, NarrowOpeningAThoughtReplacesTheListAndBackClosesBothOpenItems) {
    model->notes.set({thought("n1", "One")});
    // 700 is under the 820 limit, so the list and the detail take turns in the same space.
    widthTo(700);
    model->setWindowNoteId("n1");
    settle();
    EXPECT_EQ(columns().shows(), Shows::narrowDetail);
    EXPECT_FALSE(columns().listColumn().isVisible());
    auto* editor = detailAs<ThoughtEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->noteId(), "n1");
    EXPECT_FALSE(editor->options().ownWindow);
    EXPECT_TRUE(editor->options().mainWindow);
    // The header bar offers it as "back".
    ASSERT_TRUE(editor->options().back);
    // Called directly, as a button would call it. Going back leaves the detail for the list, so
    // `editor` isn't used after this.
    editor->options().back();
    settle();
    // Both ids have to be empty: one left behind would keep an item open, and the narrow layout
    // would stay on the detail.
    EXPECT_EQ(model->windowNoteId.get(), std::nullopt);
    EXPECT_EQ(model->windowTodoId.get(), std::nullopt);
    EXPECT_EQ(columns().shows(), Shows::narrowList);
    EXPECT_TRUE(columns().listColumn().isVisible());
}

TEST_F(MainColumnsTest, AnOpenTodoComesBeforeAThoughtAndWideHasNoBackAction) {
    model->notes.set({thought("n1", "One")});
    model->todos.set({fixtures::openTodo("todo-1", "Call")});
    model->setWindowNoteId("n1");
    model->storeWindowTodoId("todo-1");
    settle();
    auto* editor = detailAs<TodoEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->todoId(), "todo-1");
    // At the starting width of 1000 the list stays beside the detail, so there is nothing to go
    // back to.
    EXPECT_FALSE(editor->hasBack());
}

TEST_F(MainColumnsTest, AnotherTodoIsShownByTheSamePageUnlessTheBackActionChanges) {
    model->todos.set({fixtures::openTodo("todo-1", "Call"), fixtures::openTodo("todo-2", "Write")});
    model->storeWindowTodoId("todo-1");
    settle();
    // A QPointer turns null when its widget is deleted. The comparison further down can't be
    // fooled by a new page that happens to get the old address.
    const QPointer<TodoEditor> first = detailAs<TodoEditor>();
    ASSERT_NE(first, nullptr);

    model->storeWindowTodoId("todo-2");
    settle();
    EXPECT_EQ(detailAs<TodoEditor>(), first.data());
    EXPECT_EQ(first->todoId(), "todo-2");

    widthTo(700);
    settle();
    auto* narrow = detailAs<TodoEditor>();
    ASSERT_NE(narrow, nullptr);
    EXPECT_TRUE(narrow->hasBack());
    EXPECT_EQ(narrow->todoId(), "todo-2");
}

TEST_F(MainColumnsTest, AnotherThoughtIsShownByTheSameEditor) {
    model->notes.set({thought("n1", "One"), thought("n2", "Two")});
    model->setWindowNoteId("n1");
    settle();
    // Held as a QPointer, so an editor that was deleted and made anew would show as null here.
    const QPointer<ThoughtEditor> first = detailAs<ThoughtEditor>();
    ASSERT_NE(first, nullptr);
    model->setWindowNoteId("n2");
    settle();
    EXPECT_EQ(detailAs<ThoughtEditor>(), first.data());
    EXPECT_EQ(first->noteId(), "n2");
    // The id alone could change while the old text stays, so the title is checked too.
    EXPECT_EQ(first->titleText(), "Two");
}

// Focus mode hides the list at any open item and ignores the narrow layout: at 700 an open thought
// would normally have a back action, and here it has none.
TEST_F(MainColumnsTest, FocusModeShowsTheComposerAsAPageOrTheOpenThoughtWithoutBack) {
    model->notes.set({thought("n1", "One")});
    widthTo(700);
    model->setWindowFocus(true);
    settle();
    EXPECT_EQ(columns().shows(), Shows::focus);
    EXPECT_FALSE(columns().listColumn().isVisible());
    auto* composer = detailAs<CaptureComposer>();
    ASSERT_NE(composer, nullptr);
    // These flags set the composer up as a page of its own: it takes the focus when it appears,
    // fills the window, and doesn't offer focus mode again.
    EXPECT_TRUE(composer->flags().focusOnAppear);
    EXPECT_FALSE(composer->flags().canFocus);
    EXPECT_TRUE(composer->flags().fillsWindow);

    // The focus setting stays on; opening a note swaps the composer for the editor inside the same
    // mode.
    model->setWindowNoteId("n1");
    settle();
    auto* editor = detailAs<ThoughtEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->options().back) << "no back action in focus mode, also when narrow";
}

// An id counts as open only when its note is found. The wide layout then shows the NothingOpen
// page, and the narrow one keeps the list instead of an empty detail.
TEST_F(MainColumnsTest, ANoteIdOfADeletedNoteOpensNothing) {
    model->notes.set({thought("n1", "One")});
    model->setWindowNoteId("gone");
    settle();
    EXPECT_NE(detailAs<NothingOpen>(), nullptr);
    widthTo(700);
    EXPECT_EQ(columns().shows(), Shows::narrowList);
}

// The model's own notes stay unset, so the editor can only open this one by finding it among the
// contents of the shared brain.
TEST_F(MainColumnsTest, ANoteOfASharedBrainCanBeOpen) {
    model->sharedBrains.set({shared("share-1", "Team", {thought("shared-n", "Plan", "share-1")})});
    model->setWindowNoteId("shared-n");
    settle();
    auto* editor = detailAs<ThoughtEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->noteId(), "shared-n");
}

// Today takes the whole area, even with focus mode on. A search brings the columns back without a
// change of section, and the title then follows the search instead of the section.
TEST_F(MainColumnsTest, TodayShowsItsPageUntilASearchTurnsItIntoColumnsTitledSearch) {
    model->setWindowSection(section(Kind::today));
    model->setWindowFocus(true);
    settle();
    EXPECT_EQ(columns().shows(), Shows::today) << "the Today page comes before focus mode";
    EXPECT_TRUE(columns().todayPage().isVisible());
    EXPECT_EQ(columns().title(), "Today");

    model->setWindowFocus(false);
    model->setSearchQuery("plan");
    settle();
    EXPECT_EQ(columns().shows(), Shows::wide);
    EXPECT_EQ(columns().title(), "Search");
    EXPECT_EQ(columns().listColumn().shows(), ListColumn::Shows::search);
    EXPECT_EQ(columns().subtitle(), "0 matches");

    // Inside a window, the window's one title line carries both.
    QWidget window;
    columns().setParent(&window);
    // A different query from before, so the titles are worked out again now that there is a window
    // to receive them.
    model->setSearchQuery("plans");
    settle();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Search \u2014 0 matches"));
    // A QWidget deletes its children. Left inside, the columns would be deleted by the local
    // window and then a second time by columns_.
    columns().setParent(nullptr);
}

TEST_F(MainColumnsTest, TheWindowHoldsOneTodayPageInEverySection) {
    // The page has no meta-object of its own: found by its C++ type.
    const auto todayPages = [this] {
        std::vector<TodayPlanner*> pages;
        for (QWidget* widget : columns().findChildren<QWidget*>()) {
            if (auto* page = dynamic_cast<TodayPlanner*>(widget)) pages.push_back(page);
        }
        return pages;
    };
    // Starts and ends on today, so a page made anew on the return would show up as a second one or
    // as a different widget.
    for (const Kind kind : {Kind::today, Kind::todos, Kind::stream, Kind::today}) {
        model->setWindowSection(section(kind));
        settle();
        const std::vector<TodayPlanner*> pages = todayPages();
        ASSERT_EQ(pages.size(), 1U) << static_cast<int>(kind);
        EXPECT_EQ(pages.front(), &columns().todayPage());
    }
    EXPECT_TRUE(columns().todayPage().isVisible());
}

// A known id gives the name of the record, with "#" before a tag. An unknown id gives a general
// word for its kind, so the title is never empty; archived and awaits have a fixed title and need
// no record.
TEST_F(MainColumnsTest, TheSectionTitleNamesTheRecordOrFallsBack) {
    model->brains.set({brain("b1", "Work")});
    model->tags.set({tag("t1", "ideas")});
    model->people.set({person("p1", "Ada")});
    model->sharedBrains.set({shared("s1", "Team")});
    const std::vector<std::pair<WindowSection, std::string>> table{
        {section(Kind::brain, "b1"), "Work"},  {section(Kind::brain, "bx"), "Brain"},
        {section(Kind::tag, "t1"), "#ideas"},  {section(Kind::tag, "tx"), "Tag"},
        {section(Kind::person, "p1"), "Ada"},  {section(Kind::person, "px"), "Person"},
        {section(Kind::shared, "s1"), "Team"}, {section(Kind::shared, "sx"), "Shared brain"},
        {section(Kind::archived), "Archived"}, {section(Kind::awaits), "Awaits"}};
    for (const auto& [shown, title] : table) EXPECT_EQ(windowSectionTitle(shown, *model), title) << title;
}

// The subtitle of a model arranged by `arrange`, in a section.
struct SubtitleCase {
    // Also the source of the test's name, so it must stay unique after spaces and commas have been
    // replaced.
    const char* what;
    WindowSection section;
    std::string query;
    int notes;
    int people;
    int openTodos;
    int waiting;
    // Milliseconds before `now`, so 300'000 is five minutes. Without a value no sync time is set
    // at all, and the subtitle has no "Synced" part.
    std::optional<double> syncedAgo;
    std::string expected;
};

// Joins the window fixture with a parameter, so each case gets a fresh model and a name of its
// own.
class SubtitleTest : public fixtures::WindowScreenTest, public ::testing::WithParamInterface<SubtitleCase> {};

TEST_P(SubtitleTest, CountsWhatTheSectionShows) {
    const SubtitleCase& c = GetParam();
    std::vector<Note> notes;
    // The titles are numbered so that a query can pick one: with three notes, "Plan 1" finds just
    // the second and "zebra" finds none.
    for (int i = 0; i < c.notes; ++i) notes.push_back(thought("n" + std::to_string(i), "Plan " + std::to_string(i)));
    model->notes.set(notes);
    std::vector<VaultPerson> people;
    for (int i = 0; i < c.people; ++i) people.push_back(person("p" + std::to_string(i), "P"));
    model->people.set(people);
    std::vector<Todo> todos;
    for (int i = 0; i < c.openTodos; ++i) todos.push_back(fixtures::openTodo("todo-" + std::to_string(i), "Call Ada"));
    for (int i = 0; i < c.waiting; ++i) {
        Todo wait = fixtures::openTodo("todo-w" + std::to_string(i), "Reply");
        wait.kind = "await";
        wait.status = TodoStatus::waiting();
        todos.push_back(wait);
    }
    model->todos.set(todos);
    model->setWindowSection(c.section);
    model->setSearchQuery(c.query);
    if (c.syncedAgo) model->setLastSyncedAt(now - *c.syncedAgo);
    // The caller passes in the number of matches, the sum of both kinds of hits. Without a search
    // it is zero, and the subtitle counts the section instead.
    const std::size_t matches =
        model->isSearching() ? model->searchHits(false).size() + model->searchHits(true).size() : 0;
    EXPECT_EQ(WindowTitles::subtitle(*model, clock()(), matches), c.expected);
}

// A search drops the sync time, even when one is set: "1 match" stands alone. The archive says "0
// vevus" with two notes because neither is archived, and "call" finds "Call Ada", so case doesn't
// matter.
INSTANTIATE_TEST_SUITE_P(
    Subtitles, SubtitleTest,
    ::testing::Values(
        SubtitleCase{"one vevu", WindowSection::of(WindowSection::Kind::stream), "", 1, 0, 0, 0, {}, "1 vevu"},
        SubtitleCase{"no vevus", WindowSection::of(WindowSection::Kind::stream), "", 0, 0, 0, 0, {}, "0 vevus"},
        SubtitleCase{"synced", WindowSection::of(WindowSection::Kind::stream), "", 2, 0, 0, 0, 300'000,
                     "2 vevus \u00B7 Synced 5m ago"},
        SubtitleCase{"archive synced", WindowSection::of(WindowSection::Kind::archived), "", 2, 0, 0, 0, 300'000,
                     "0 vevus \u00B7 Synced 5m ago"},
        SubtitleCase{"one match", WindowSection::of(WindowSection::Kind::stream), "Plan 1", 3, 0, 0, 0, 300'000,
                     "1 match"},
        SubtitleCase{"no match", WindowSection::of(WindowSection::Kind::stream), "zebra", 3, 0, 0, 0, {}, "0 matches"},
        SubtitleCase{"today", WindowSection::of(WindowSection::Kind::today), "", 3, 0, 0, 0, 300'000,
                     "Wednesday, December 16"},
        SubtitleCase{"one person", WindowSection::of(WindowSection::Kind::people), "", 0, 1, 0, 0, 300'000, "1 person"},
        SubtitleCase{"no people", WindowSection::of(WindowSection::Kind::people), "", 0, 0, 0, 0, {}, "0 people"},
        SubtitleCase{"one waiting", WindowSection::of(WindowSection::Kind::awaits), "", 0, 0, 2, 1, {}, "1 waiting"},
        SubtitleCase{"none waiting", WindowSection::of(WindowSection::Kind::awaits), "", 0, 0, 2, 0, {}, "0 waiting"},
        SubtitleCase{"one open, no singular", WindowSection::of(WindowSection::Kind::todos), "", 0, 0, 1, 1, 300'000,
                     "1 open"},
        SubtitleCase{
            "one open match", WindowSection::of(WindowSection::Kind::todos), "call", 0, 0, 1, 0, {}, "1 open match"},
        SubtitleCase{
            "open matches", WindowSection::of(WindowSection::Kind::todos), "zebra", 0, 0, 2, 0, {}, "0 open matches"}),
    [](const ::testing::TestParamInfo<SubtitleCase>& param) {
        // GoogleTest takes only letters, digits and underscores in these names. "one open, no
        // singular" becomes "one_open__no_singular", with two underscores where the comma and the
        // space were.
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), ',', '_');
        return name;
    });

}  // namespace main_columns_tests
}  // namespace vevu
