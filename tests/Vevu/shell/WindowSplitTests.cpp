// The main window's split view through the real window: the sidebar's
// widths, the sidebar control, and the rules that tie focus mode, the
// search field and the section together (offscreen).
#include <QSplitterHandle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "WindowContentFixture.hpp"

namespace vevu {
namespace window_split_tests {

using fixtures::MainWindowTest;
using Kind = WindowSection::Kind;
using Columns = WindowSplit::Columns;

// Drives one main window through the model, the sidebar action and real key and mouse events, then
// reads the result back from the split, the field and the model. The state is linked: focus mode
// hides the sidebar, a typed search ends focus mode, and a new section empties the search, so the
// order of calls within a test is part of what it checks. Tests that loop keep the same window, so
// a pass must leave behind the state the next one starts from.
TEST_F(MainWindowTest, TheSidebarOpensAtItsIdealWidthAndTheDetailTakesTheRest) {
    EXPECT_EQ(sidebarWidth(), 230);
    EXPECT_EQ(split->sidebar().minimumWidth(), 190);
    EXPECT_EQ(split->sidebar().maximumWidth(), 320);
    EXPECT_GT(split->detail().width(), 700);
    EXPECT_EQ(split->columns(), Columns::all);
    EXPECT_EQ(toolbar->sidebarAction().text(), "Hide Sidebar");

    // A wider window widens the detail only.
    main->resize(main->width() + 100, main->height());
    // Follows from the check above: more than 700 plus the added 100 is more than 800, if the
    // sidebar takes none of it.
    EXPECT_TRUE(eventually([&] { return split->detail().width() > 800; }));
    EXPECT_EQ(sidebarWidth(), 230);
}

TEST_F(MainWindowTest, TheSidebarControlHidesTheSidebarAndShowsItAgainAtItsWidth) {
    toggleSidebar();
    EXPECT_FALSE(sidebarShown());
    EXPECT_EQ(split->columns(), Columns::detailOnly);
    EXPECT_EQ(toolbar->sidebarAction().text(), "Show Sidebar");
    toggleSidebar();
    EXPECT_EQ(sidebarWidth(), 230);
    EXPECT_EQ(toolbar->sidebarAction().text(), "Hide Sidebar");
}

// Focus mode remembers what the user had, shown or hidden, and gives it
// back; it never falls back to a default.
TEST_F(MainWindowTest, FocusModeHidesTheSidebarAndGivesBackWhatTheUserHad) {
    // The shown case has to come first: the second pass relies on its toggle hiding a sidebar that
    // is still shown.
    for (const bool userHidSidebar : {false, true}) {
        SCOPED_TRACE(userHidSidebar ? "hidden by the user" : "shown");
        if (userHidSidebar) toggleSidebar();
        model->setWindowFocus(true);
        EXPECT_FALSE(sidebarShown());
        model->setWindowFocus(false);
        EXPECT_EQ(sidebarShown(), !userHidSidebar);
    }
}

TEST_F(MainWindowTest, ASidebarDraggedShutStaysShutAcrossFocusMode) {
    // QSplitter's handle 0 is a hidden one before the first widget; handle 1 sits between the
    // sidebar and the detail.
    QSplitterHandle* handle = split->splitter().handle(1);
    ASSERT_NE(handle, nullptr);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // Moving 225 left would leave about 5 of the 230 pixels, far under the minimum of 190, so the
    // splitter collapses the sidebar instead of stopping at 190.
    QTest::mouseMove(handle, grip - QPoint(225, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(225, 0));
    ASSERT_FALSE(sidebarShown()) << "dragged past its minimum width, the sidebar collapses";
    EXPECT_EQ(split->columns(), Columns::detailOnly);

    model->setWindowFocus(true);
    model->setWindowFocus(false);
    EXPECT_FALSE(sidebarShown());
    toggleSidebar();
    // The control restores the width from before the drag, not the few pixels the drag ended at.
    EXPECT_EQ(sidebarWidth(), 230);
}

TEST_F(MainWindowTest, ShowingTheSidebarDuringFocusModeIsUndoneWhenFocusModeEnds) {
    toggleSidebar();
    // The sidebar is hidden by now, so hidden is what focus mode has to remember; the toggle after
    // this must not replace it.
    model->setWindowFocus(true);
    toggleSidebar();
    EXPECT_TRUE(sidebarShown());
    model->setWindowFocus(false);
    EXPECT_FALSE(sidebarShown()) << "what the user had before focus mode";
}

// Any character ends focus mode, a space too, and the sidebar comes back as
// it was; emptying the field again changes nothing.
TEST_F(MainWindowTest, TypingASearchEndsFocusModeAndBringsTheSidebarBack) {
    for (const char typed : {'p', ' '}) {
        SCOPED_TRACE(std::string(1, typed));
        model->setWindowFocus(true);
        searchField().setFocus();
        QTest::keyClick(&searchField(), typed);
        EXPECT_EQ(model->searchQuery.get(), std::string(1, typed));
        EXPECT_FALSE(model->windowFocus.get());
        EXPECT_TRUE(sidebarShown());

        QTest::keyClick(&searchField(), Qt::Key_Backspace);
        EXPECT_EQ(model->searchQuery.get(), "");
        model->setWindowFocus(true);
        // The query is already empty here, so this passes the same value again.
        model->setSearchQuery("");
        EXPECT_TRUE(model->windowFocus.get()) << "an empty query leaves focus mode alone";
        // Leaves focus mode off with the sidebar back, ready for the next character.
        model->setWindowFocus(false);
    }
}

TEST_F(MainWindowTest, ChangingTheSectionWhileSearchingEmptiesTheFieldOnceAndEndsFocusMode) {
    searchField().setFocus();
    QTest::keyClicks(&searchField(), "plan");
    ASSERT_EQ(model->searchQuery.get(), "plan");
    // Has to come after the typing, which would end focus mode again.
    model->setWindowFocus(true);
    std::vector<std::string> queries;
    // Attached after the typing, so the steps from "p" to "plan" are not recorded; the current
    // value is not reported on attaching either.
    const auto token = model->searchQuery.observe([&](const std::string& query) { queries.push_back(query); });
    int edits = 0;
    // QLineEdit emits textEdited for the user's edits but not for setText, so a count of 0 means
    // the program emptied the field.
    QObject::connect(&searchField(), &QLineEdit::textEdited, [&] { ++edits; });

    model->setWindowSection(WindowSection::of(Kind::todos));
    // The callback holds a reference to the local list, so it is taken off before the list goes.
    model->searchQuery.unobserve(token);
    // The expected list has one element, the empty string; a second change would add another.
    EXPECT_EQ(queries, std::vector<std::string>{""}) << "one change to empty, no search fired again";
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(searchField().text(), "");
    EXPECT_FALSE(model->windowFocus.get());
    EXPECT_TRUE(sidebarShown());
}

TEST_F(MainWindowTest, TheSearchPromptSaysTodosOnlyInTheTodosSection) {
    const std::vector<std::pair<WindowSection, QString>> cases = {
        {WindowSection::of(Kind::todos), "Search todos"},      {WindowSection::of(Kind::awaits), "Search"},
        {WindowSection::of(Kind::brain, "brain-1"), "Search"}, {WindowSection::of(Kind::today), "Search"},
        {WindowSection::of(Kind::stream), "Search"},
    };
    for (const auto& [section, prompt] : cases) {
        model->setWindowSection(section);
        EXPECT_EQ(searchField().placeholderText(), prompt) << int(section.kind);
    }
}

struct OpenTodoCase {
    const char* name;
    std::optional<std::string> open;
    WindowSection to;
    std::optional<std::string> stays;
};

// The todos list shows no awaits: switching to it closes an open await;
// an open todo, or an id that names nothing, stays; other sections keep
// either.
TEST_F(MainWindowTest, SwitchingToTodosClosesAnOpenAwaitAndKeepsAnOpenTodo) {
    const std::vector<OpenTodoCase> cases = {
        {"await to todos", "todo-await", WindowSection::of(Kind::todos), std::nullopt},
        {"todo to todos", "todo-plain", WindowSection::of(Kind::todos), "todo-plain"},
        {"unknown id to todos", "todo-gone", WindowSection::of(Kind::todos), "todo-gone"},
        {"await to awaits", "todo-await", WindowSection::of(Kind::awaits), "todo-await"},
        {"await to today", "todo-await", WindowSection::of(Kind::today), "todo-await"},
    };
    model->todos.set({fixtures::todoRecord("todo-plain", false), fixtures::todoRecord("todo-await", true)});
    for (const OpenTodoCase& test : cases) {
        SCOPED_TRACE(test.name);
        model->setWindowSection(WindowSection::of(Kind::people));
        model->setWindowTodoId(test.open);
        model->setWindowSection(test.to);
        EXPECT_EQ(model->windowTodoId.get(), test.stays);
    }
}

TEST_F(MainWindowTest, FindFocusesTheSearchField) {
    ASSERT_TRUE(becameActive(main));
    windows->find();
    EXPECT_TRUE(eventually([&] { return searchField().hasFocus(); }));
}

TEST_F(MainWindowTest, EverySearchFocusRequestPutsFocusBackInTheSearchField) {
    ASSERT_TRUE(becameActive(main));
    // The request is a counter, not a flag: each raise is a new value, so a repeated request is
    // still seen as a change.
    const auto raise = [&] { model->searchFocusRequest.set(model->searchFocusRequest.get() + 1); };
    raise();
    ASSERT_TRUE(eventually([&] { return searchField().hasFocus(); }));
    // A request while the field has focus leaves it there.
    raise();
    nextTurn();
    EXPECT_TRUE(searchField().hasFocus());
    // Two requests in a row, each after the user went elsewhere.
    for (int request = 0; request < 2; ++request) {
        split->detail().setFocusPolicy(Qt::StrongFocus);
        split->detail().setFocus();
        // The field must have lost the focus first, or the check after the request would pass
        // without it.
        ASSERT_TRUE(eventually([&] { return !searchField().hasFocus(); }));
        raise();
        EXPECT_TRUE(eventually([&] { return searchField().hasFocus(); })) << "request " << request;
    }
}

TEST_F(MainWindowTest, TheFieldShowsTheModelsTextWithoutEchoAndTheClearButtonEmptiesIt) {
    int edits = 0;
    QObject::connect(&searchField(), &QLineEdit::textEdited, [&] { ++edits; });
    // This goes from the model to the field; the click below goes the other way, from the field to
    // the model.
    model->setSearchQuery("habits");
    EXPECT_EQ(searchField().text(), "habits");
    EXPECT_EQ(edits, 0);

    auto* clear = searchField().findChild<QToolButton*>();
    ASSERT_NE(clear, nullptr);
    // The button depends on the field having text and may take a few turns to appear, so the click
    // waits for it.
    ASSERT_TRUE(eventually([&] { return clear->isVisible(); }));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(model->searchQuery.get(), "");
}

}  // namespace window_split_tests
}  // namespace vevu
