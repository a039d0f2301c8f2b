// The roots of the main window and of the thought windows, as the window
// manager builds them (offscreen): the launch sequence started by showing
// the main window and run once, the screens the app gives, the toolbar
// going with the content, and the thought windows' titles.
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/windows/ThoughtWindowRoot.hpp"
#include "Vevu/shell/windows/WindowRoot.hpp"
#include "WindowContentFixture.hpp"

namespace vevu {
namespace window_root_tests {

using fixtures::WindowsTest;
using Columns = WindowSplit::Columns;

// Opens windows through the window manager and checks what they build from the model and from the
// views the app supplies. Views and focus mode are set before a window is shown, because its
// content is made from them at that point. The launch sequence runs on the test runtime, so tests
// must pump it before they look at its effects, while title and column changes are checked
// straight after the model is set.
class WindowRootTest : public WindowsTest {
protected:
    // Pumps the main executor until the model reports that it has bootstrapped; false means that
    // 20 seconds went by first.
    [[nodiscard]] bool launched() {
        return parts.rt.main.runUntil([&] { return model->bootstrapped.get(); }, std::chrono::seconds(20));
    }
    // Counts loads of the vault's records as a measure of launches: a second launch would load
    // them again.
    [[nodiscard]] int vaultLoads() const { return fixtures::AppModelParts::vaultRecords(*model).loads; }
};

TEST_F(WindowRootTest, ShowingTheMainWindowStartsTheLaunchSequenceOnceHoweverOftenItIsShown) {
    // Building the window manager and the model must not start the launch; only showing the window
    // does.
    EXPECT_FALSE(model->didStartBootstrap.get());
    windows->showMain();
    ASSERT_TRUE(launched());
    EXPECT_EQ(vaultLoads(), 1);

    for (int reopen = 0; reopen < 2; ++reopen) {
        windows->mainWindow()->close();
        windows->showMain();
        // Draining gives a wrongly started second launch the chance to reach the vault, without
        // which the count below would prove nothing.
        parts.rt.drain();
    }
    EXPECT_EQ(vaultLoads(), 1) << "the launch ran once";
}

TEST_F(WindowRootTest, AWindowShownAfterThePanelsLaunchRunsItNoSecondTime) {
    // Runs the launch straight on the model with no window open, then shows the window on a model
    // that is already bootstrapped.
    const auto panelsLaunch = async::spawn(parts.rt.runtime, model->bootstrap());
    ASSERT_TRUE(parts.rt.runUntilDone(panelsLaunch));
    windows->showMain();
    parts.rt.drain();
    EXPECT_EQ(vaultLoads(), 1);
}

TEST_F(WindowRootTest, TheMainWindowShowsTheColumnsTheAppGivesAndAPlaceholderWithout) {
    int built = 0;
    // An empty view is allowed: the thought editor left out here is what brings up the placeholder
    // page checked at the end.
    windows->setViews({.mainColumns =
                           [&] {
                               ++built;
                               auto* columns = new QLabel("columns");
                               columns->setObjectName("AppColumns");
                               return columns;
                           },
                       .thoughtEditor = {},
                       .organizerSheet = {},
                       .settingsPage = {}});
    windows->showMain();
    auto* split = windows->mainWindow()->findChild<WindowSplit*>();
    ASSERT_NE(split, nullptr);
    // The object name given in the callback shows that the split holds the app's own widget.
    EXPECT_EQ(split->detail().objectName(), "AppColumns");
    EXPECT_EQ(built, 1);

    windows->openThought("note-1");
    QWidget* thought = windows->thoughtWindow("note-1");
    ASSERT_NE(thought, nullptr);
    EXPECT_NE(thought->findChild<QWidget*>("PlaceholderPage"), nullptr);
}

TEST_F(WindowRootTest, AThoughtWindowShowsTheEditorOfItsNote) {
    std::vector<std::string> asked;
    windows->setViews({.mainColumns = {},
                       .thoughtEditor =
                           [&](const std::string& id) {
                               asked.push_back(id);
                               return new QLabel(QString::fromStdString(id));
                           },
                       .organizerSheet = {},
                       .settingsPage = {}});
    windows->openThought("note-7");
    // The editor is asked for exactly once, with the id of the opened note.
    EXPECT_EQ(asked, std::vector<std::string>{"note-7"});
    QWidget* thought = windows->thoughtWindow("note-7");
    ASSERT_NE(thought, nullptr);
    EXPECT_EQ(thought->findChild<QWidget*>("PlaceholderPage"), nullptr);
    EXPECT_EQ(thought->findChild<QToolBar*>(), nullptr) << "a thought window has no toolbar";
}

// The content goes when the vault locks and comes back with the next
// unlock: the toolbar goes and comes with it, the window stays.
TEST_F(WindowRootTest, TheToolbarGoesWithTheContentAndComesBackWithTheNext) {
    windows->showMain();
    QMainWindow* main = windows->mainWindow();
    auto* root = main->findChild<WindowRoot*>();
    ASSERT_NE(root, nullptr);
    // Destroying the split stands in for the content going at a lock. The toolbar is looked up
    // from the main window, so it has to be removed there too.
    delete main->findChild<WindowSplit*>();
    EXPECT_EQ(main->findChild<WindowToolbar*>(), nullptr);

    // The pointer owns the new content, so reset() below destroys it and the toolbar has to go a
    // second time.
    std::unique_ptr<QWidget> again(root->makeWindowContent());
    EXPECT_EQ(main->findChildren<WindowToolbar*>().size(), 1);
    again.reset();
    EXPECT_EQ(main->findChild<WindowToolbar*>(), nullptr);
}

TEST_F(WindowRootTest, ContentBuiltDuringFocusModeStartsWithoutTheSidebarAndLeavingShowsIt) {
    // Focus mode is on before any window exists, so the split has to take it from the model when
    // built, not from a later change.
    model->setWindowFocus(true);
    windows->showMain();
    auto* split = windows->mainWindow()->findChild<WindowSplit*>();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->columns(), Columns::detailOnly);
    model->setWindowFocus(false);
    EXPECT_EQ(split->columns(), Columns::all);
    // The width is checked as well, since the column setting alone would not show that the sidebar
    // takes up room.
    EXPECT_GT(split->splitter().sizes().value(0), 0);
}

// A set of notes and the title expected for the window of "note-1", whichever ids the notes carry.
struct TitleCase {
    const char* name;
    std::vector<Note> notes;
    QString title;
};

TEST_F(WindowRootTest, AThoughtWindowIsTitledByItsNoteOrThought) {
    // The title is that of the first note with the id. An empty title, another id or no notes at
    // all gives "Thought".
    const std::vector<TitleCase> cases = {
        {"titled", {fixtures::noteRecord("note-1", "Plan the offsite")}, "Plan the offsite"},
        {"untitled", {fixtures::noteRecord("note-1", "")}, "Thought"},
        {"no such note", {fixtures::noteRecord("note-2", "Groceries")}, "Thought"},
        {"no notes", {}, "Thought"},
        {"the first of two with the id",
         {fixtures::noteRecord("note-1", "First"), fixtures::noteRecord("note-1", "Second")},
         "First"},
    };
    for (const TitleCase& test : cases) {
        SCOPED_TRACE(test.name);
        model->notes.set(test.notes);
        windows->openThought("note-1");
        QWidget* thought = windows->thoughtWindow("note-1");
        ASSERT_NE(thought, nullptr);
        EXPECT_EQ(thought->windowTitle(), test.title);
        // The cases share one id, so the window is closed and the event loop given a turn before
        // the next case opens it.
        thought->close();
        nextTurn();
    }
}

TEST_F(WindowRootTest, AThoughtWindowsTitleFollowsRenamesAndTheNoteGoing) {
    model->notes.set({fixtures::noteRecord("note-1", "Plan the offsite")});
    windows->openThought("note-1");
    QWidget* thought = windows->thoughtWindow("note-1");
    ASSERT_NE(thought, nullptr);

    // The same window is kept throughout, and no event loop turn is given between a change and its
    // check: the title must follow at once.
    model->notes.set({fixtures::noteRecord("note-1", "Plan the offsite in May")});
    EXPECT_EQ(thought->windowTitle(), "Plan the offsite in May");
    model->notes.set({fixtures::noteRecord("note-1", "")});
    EXPECT_EQ(thought->windowTitle(), "Thought");
    // A title that has fallen back to "Thought" must still follow the next rename.
    model->notes.set({fixtures::noteRecord("note-1", "Back")});
    EXPECT_EQ(thought->windowTitle(), "Back");
    model->lockVault();  // the catalog is emptied
    EXPECT_EQ(thought->windowTitle(), "Thought");
}

}  // namespace window_root_tests
}  // namespace vevu
