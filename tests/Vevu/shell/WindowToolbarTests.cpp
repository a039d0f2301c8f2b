// The main window's toolbar through the real window (offscreen): which
// controls each section shows, with and without a search, their help
// texts, and what New Vevu and Lock do.
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/windows/TemplatesMenu.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "WindowContentFixture.hpp"

namespace vevu {
namespace window_toolbar_tests {

using Kind = WindowSection::Kind;

// Sets the model's section, search and focus mode, then looks at the toolbar's real buttons or
// clicks them. The helpers run a turn of the event loop, before reading and after clicking, so a
// test that clicks a button directly has to run that turn itself. Tests that go through a table
// keep one window for all cases, so a pass sets its section first and then whatever a change of
// section would clear.
class WindowToolbarTest : public fixtures::MainWindowTest {
protected:
    // Whether the control is on the toolbar as the user sees it.
    // The toolbar lays its buttons out on the next turn.
    [[nodiscard]] bool shows(QAction& action) const {
        nextTurn();
        QWidget* button = toolbar->widgetForAction(&action);
        // All three are needed: a visible action can lack a button on this toolbar, or have one
        // that is hidden because it did not fit.
        return action.isVisible() && button && button->isVisible();
    }
    // The button, as the user clicks it; its action runs on the next turn.
    void click(QAction& action) {
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(&action));
        // Also catches a widget that is no tool button, since the cast then gives null. A failure
        // here leaves this helper only; the calling test goes on to its next line.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        nextTurn();
    }
};

// A section and whether its Templates and Sort controls are expected while no search is active.
struct SectionCase {
    WindowSection section;
    bool templates;
    bool sort;
};

const std::vector<SectionCase> sectionCases = {
    {WindowSection::of(Kind::stream), false, true},       {WindowSection::of(Kind::brain, "b"), false, true},
    {WindowSection::of(Kind::tag, "t"), false, true},     {WindowSection::of(Kind::person, "p"), false, true},
    {WindowSection::of(Kind::shared, "s"), false, false}, {WindowSection::of(Kind::today), false, false},
    {WindowSection::of(Kind::todos), true, false},        {WindowSection::of(Kind::awaits), false, false},
    {WindowSection::of(Kind::archived), false, false},    {WindowSection::of(Kind::people), false, false},
};

TEST_F(WindowToolbarTest, EachSectionShowsItsMenusAndEveryOneNewVevuAndLock) {
    for (const SectionCase& test : sectionCases) {
        SCOPED_TRACE(int(test.section.kind));
        model->setWindowSection(test.section);
        EXPECT_EQ(shows(toolbar->templatesAction()), test.templates);
        EXPECT_EQ(shows(toolbar->sortAction()), test.sort);
        EXPECT_TRUE(shows(toolbar->newVevuAction()));
        EXPECT_TRUE(shows(toolbar->lockAction()));
        EXPECT_TRUE(searchField().isVisible());
    }
}

TEST_F(WindowToolbarTest, TheSortMenuGoesWhileASearchIsActiveAndComesBackAfter) {
    model->setWindowSection(WindowSection::of(Kind::brain, "b"));
    searchField().setFocus();
    QTest::keyClicks(&searchField(), "lemons");
    // A brain section has the sort menu without a search, so the typed text alone is what takes it
    // away.
    EXPECT_FALSE(shows(toolbar->sortAction()));
    EXPECT_TRUE(shows(toolbar->newVevuAction()));
    // The query is now three spaces, not empty, and still counts as no search.
    model->setSearchQuery("   ");
    EXPECT_TRUE(shows(toolbar->sortAction())) << "blank text is no search";
    model->setSearchQuery("lemons");
    // The stream has a sort menu too, so it would stay hidden here only if "lemons" had outlived
    // the change of section.
    model->setWindowSection(WindowSection::of(Kind::stream));
    EXPECT_TRUE(shows(toolbar->sortAction())) << "the new section emptied the search";
}

TEST_F(WindowToolbarTest, TheButtonsSayWhatTheyDoWithTheirKeys) {
    EXPECT_EQ(toolbar->newVevuAction().text(), "New Vevu");
    // Where there are keys, the tip is the button's text with the keys in brackets; Templates has
    // none and a wording of its own.
    EXPECT_EQ(toolbar->newVevuAction().toolTip(), "New Vevu (Ctrl+N)");
    EXPECT_EQ(toolbar->lockAction().text(), "Lock");
    EXPECT_EQ(toolbar->lockAction().toolTip(), "Lock (Ctrl+Shift+L)");
    EXPECT_EQ(toolbar->templatesAction().text(), "Templates");
    EXPECT_EQ(toolbar->templatesAction().toolTip(), "Todo templates");
    EXPECT_EQ(toolbar->sortAction().text(), "Sort");
    for (QAction* action : {&toolbar->newVevuAction(), &toolbar->lockAction(), &toolbar->sidebarAction()}) {
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
}

// The section before the click on New Vevu and the one expected after it.
struct NewVevuCase {
    WindowSection from;
    WindowSection to;
};

// The fixed lists without a composer give way to the stream; every other
// section stays. The search, the open thought and todo go, and the capture
// field is asked for the focus.
TEST_F(WindowToolbarTest, NewVevuOpensTheComposerInItsSectionOrTheStream) {
    const WindowSection stream = WindowSection::of(Kind::stream);
    const std::vector<NewVevuCase> cases = {
        {WindowSection::of(Kind::today), stream},
        {WindowSection::of(Kind::awaits), stream},
        {WindowSection::of(Kind::archived), stream},
        {WindowSection::of(Kind::todos), WindowSection::of(Kind::todos)},
        {WindowSection::of(Kind::people), WindowSection::of(Kind::people)},
        {WindowSection::of(Kind::shared, "s"), WindowSection::of(Kind::shared, "s")},
        {WindowSection::of(Kind::brain, "b"), WindowSection::of(Kind::brain, "b")},
        {stream, stream},
    };
    for (const NewVevuCase& test : cases) {
        SCOPED_TRACE(int(test.from.kind));
        model->setWindowSection(test.from);
        // Set after the section, because a change of section empties the search and the empty
        // query below would then say nothing about the click.
        model->setSearchQuery("offsite");
        model->setWindowNoteId("note-1");
        // The counter keeps growing over the cases, so each pass compares with its own start: one
        // click, one more request.
        const std::int64_t requests = model->captureFocusRequest.get();
        click(toolbar->newVevuAction());
        EXPECT_EQ(model->windowSection.get(), test.to);
        EXPECT_EQ(model->searchQuery.get(), "");
        EXPECT_EQ(searchField().text(), "");
        EXPECT_EQ(model->windowNoteId.get(), std::nullopt);
        EXPECT_EQ(model->captureFocusRequest.get(), requests + 1);
    }
}

TEST_F(WindowToolbarTest, NewVevuClosesAnOpenTodo) {
    model->setWindowSection(WindowSection::of(Kind::todos));
    model->todos.set({fixtures::todoRecord("todo-1", false)});
    model->setWindowTodoId("todo-1");
    click(toolbar->newVevuAction());
    EXPECT_EQ(model->windowTodoId.get(), std::nullopt);
}

// Focus mode stays where the section does: the open thought closes and the
// composer takes its place; a switch to the stream ends it.
TEST_F(WindowToolbarTest, NewVevuKeepsFocusModeUnlessItLeavesTheSection) {
    const std::vector<std::pair<WindowSection, bool>> cases = {
        {WindowSection::of(Kind::brain, "b"), true}, {WindowSection::of(Kind::stream), true},
        {WindowSection::of(Kind::todos), true},      {WindowSection::of(Kind::today), false},
        {WindowSection::of(Kind::awaits), false},    {WindowSection::of(Kind::archived), false},
    };
    for (const auto& [section, staysInFocus] : cases) {
        SCOPED_TRACE(int(section.kind));
        model->setWindowSection(section);
        model->setWindowNoteId("note-1");
        // Turned on after the section is set, so that a change of section cannot end it before the
        // click.
        model->setWindowFocus(true);
        click(toolbar->newVevuAction());
        EXPECT_EQ(model->windowFocus.get(), staysInFocus);
        EXPECT_EQ(model->windowNoteId.get(), std::nullopt);
        // Focus mode hides the sidebar, so it is back exactly where focus mode ended: from today
        // the click goes to the stream, staysInFocus is false and the sidebar shows.
        EXPECT_EQ(sidebarShown(), !staysInFocus);
        // Ends focus mode where it was kept, so the next case starts without it.
        model->setWindowFocus(false);
    }
}

TEST_F(WindowToolbarTest, LockLocksTheVaultAfterTheClick) {
    const std::int64_t epoch = model->vaultKeyEpoch;
    auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(&toolbar->lockAction()));
    ASSERT_NE(button, nullptr);
    // Not sent through click(), whose extra turn would run the lock before the check that it has
    // not happened yet.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(model->vaultKeyEpoch, epoch) << "not inside the click";
    nextTurn();
    // One lock raises the epoch by one; the value is compared with the start because the test does
    // not know where it begins.
    EXPECT_EQ(model->vaultKeyEpoch, epoch + 1);
}

TEST_F(WindowToolbarTest, EditTemplatesOpensTheSettingsOnTheTemplatesPane) {
    model->setWindowSection(WindowSection::of(Kind::todos));
    QAction* edit = nullptr;
    for (QAction* action : toolbar->templatesMenu().actions()) {
        // Matched by the exact text, which ends in a single ellipsis character and not in three
        // dots.
        if (action->text() == "Edit Templates…") edit = action;
    }
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    nextTurn();
    ASSERT_NE(windows->settingsWindow(), nullptr);
    EXPECT_TRUE(windows->settingsWindow()->isVisible());
    // Reads the stored choice, which is what the settings window follows when it opens.
    EXPECT_EQ(WindowSettings::storedPane(model->settings()), WindowSettings::Pane::templates);
}

}  // namespace window_toolbar_tests
}  // namespace vevu
