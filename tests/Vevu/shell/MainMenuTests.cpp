// The main menu through its real actions: the menus and their order, the
// Linux keys, the enabled states that follow the model as it changes, and
// what the items do (the manager's, the edit items on the focused field,
// the window items on the active window, keys pressed in a thought window).
#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/shell/windows/MainMenu.hpp"
#include "WindowsFixture.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu {
namespace main_menu_tests {

// Tests trigger the menu's real actions or send key presses, then read the result back from the
// model, the windows or a focused field. The fixture's windows, model and parts are shared by the
// steps of one test. gtest builds a new fixture object for each test, so values set on these
// members do not carry over.
class MainMenuTest : public fixtures::WindowsTest {
protected:
    [[nodiscard]] const MainMenu::Items& items() const { return windows->menu().items(); }

    // Writes separators as "-", so one comparison covers wording, order and grouping. A submenu
    // would show only as its own title, because the walk goes one level deep.
    static std::vector<QString> titlesOf(const QMenu& menu) {
        std::vector<QString> titles;
        for (const QAction* item : menu.actions()) titles.push_back(item->isSeparator() ? "-" : item->text());
        return titles;
    }
};

TEST_F(MainMenuTest, TheMenusAndTheirItemsStandInOrderOnTheMainWindowsMenuBar) {
    windows->showMain();
    std::vector<QString> bar;
    // Each entry of a menu bar is the action that opens a menu, and its text is that menu's title.
    for (const QAction* menu : windows->mainWindow()->menuBar()->actions()) bar.push_back(menu->text());
    EXPECT_EQ(bar, (std::vector<QString>{"Vevu", "File", "Edit", "Format", "Window"}));

    const std::vector<QMenu*>& menus = windows->menu().menus();
    EXPECT_EQ(titlesOf(*menus[0]),
              (std::vector<QString>{"About Vevu", "Check for Updates…", "-", "Settings…", "-", "Lock", "Sign Out", "-",
                                    "Hide Vevu", "-", "Quit Vevu", "Quit Vevu Completely"}));
    EXPECT_EQ(titlesOf(*menus[1]), (std::vector<QString>{"New Vevu", "Open in New Window", "-", "Close"}));
    EXPECT_EQ(titlesOf(*menus[2]),
              (std::vector<QString>{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All", "-", "Find"}));
    // Only asks that the menu is not empty, so changes to the editor's own list of items do not
    // break this test.
    EXPECT_FALSE(menus[3]->actions().isEmpty()) << "the editor's Format menu";
    EXPECT_EQ(titlesOf(*menus[4]), (std::vector<QString>{"Minimize", "Zoom", "-", "Vevu", "Bring All to Front"}));
}

TEST_F(MainMenuTest, TheItemsCarryTheLinuxKeys) {
    // The app's own keys are spelled out. The standard edit keys are taken from Qt, because their
    // bindings depend on the desktop and a written-out key could fail on another one.
    const struct {
        QAction* item;
        QKeySequence keys;
    } cases[] = {
        {items().settings, QKeySequence("Ctrl+,")},
        {items().lock, QKeySequence("Ctrl+Shift+L")},
        {items().hide, QKeySequence("Ctrl+H")},
        {items().quit, QKeySequence("Ctrl+Q")},
        {items().quitCompletely, QKeySequence("Ctrl+Alt+Q")},
        {items().newVevu, QKeySequence("Ctrl+N")},
        {items().openInNewWindow, QKeySequence("Ctrl+Alt+O")},
        {items().close, QKeySequence("Ctrl+W")},
        {items().undo, QKeySequence(QKeySequence::Undo)},
        {items().redo, QKeySequence(QKeySequence::Redo)},
        {items().cut, QKeySequence(QKeySequence::Cut)},
        {items().copy, QKeySequence(QKeySequence::Copy)},
        {items().paste, QKeySequence(QKeySequence::Paste)},
        {items().selectAll, QKeySequence(QKeySequence::SelectAll)},
        {items().find, QKeySequence("Ctrl+F")},
        {items().minimize, QKeySequence("Ctrl+M")},
        {items().showMain, QKeySequence("Ctrl+0")},
    };
    // shortcut() gives only an action's first binding. The full list of Redo is therefore compared
    // separately at the end.
    for (const auto& c : cases) EXPECT_EQ(c.item->shortcut(), c.keys) << c.item->text().toStdString();
    for (QAction* item :
         {items().about, items().checkForUpdates, items().signOut, items().zoom, items().bringAllToFront}) {
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
    }
    // Every binding of the desktop's for the edit items.
    EXPECT_EQ(items().redo->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
}

TEST_F(MainMenuTest, TheModelsItemsFollowItsStateAsItChanges) {
    // Three inputs to put into the model, then the enabled state expected of four items.
    struct State {
        const char* name;
        bool unlocked;
        bool signedIn;
        std::optional<std::string> openNote;
        bool lock, find, signOut, openInNewWindow;
    };
    // The rows run in turn on one model, so each also tests the change from the row before. Lock
    // and Find follow the unlocked flag here, and Sign Out follows the sign-in. Open in New Window
    // needs an open thought and the key: it is off for "note-1" while locked and on once unlocked.
    const std::vector<State> states{
        {"signed out", false, false, std::nullopt, false, false, false, false},
        {"locked", false, true, std::nullopt, false, false, true, false},
        {"locked with a thought open", false, true, "note-1", false, false, true, false},
        {"unlocked", true, true, std::nullopt, true, true, true, false},
        {"unlocked with a thought open", true, true, "note-1", true, true, true, true},
    };
    for (const State& state : states) {
        // Holding a key is what unlocked means here. The wrapping in std::optional gives both
        // branches of the conditional a common type.
        model->dek.set(state.unlocked ? std::optional(crypto::SymmetricKey::random()) : std::nullopt);
        model->signedIn.set(state.signedIn);
        model->windowNoteId.set(state.openNote);
        // No menu was opened: the items follow at once.
        EXPECT_EQ(items().lock->isEnabled(), state.lock) << state.name;
        EXPECT_EQ(items().find->isEnabled(), state.find) << state.name;
        EXPECT_EQ(items().signOut->isEnabled(), state.signOut) << state.name;
        EXPECT_EQ(items().openInNewWindow->isEnabled(), state.openInNewWindow) << state.name;
        EXPECT_TRUE(items().newVevu->isEnabled()) << state.name;
        EXPECT_TRUE(items().quit->isEnabled()) << state.name;
        EXPECT_FALSE(items().checkForUpdates->isEnabled()) << "no updater runs in this build";
    }
}

TEST_F(MainMenuTest, TheManagersItemsAct) {
    // Lock and Open in New Window are enabled only in such a state, so it is set up before any
    // item is triggered.
    model->dek.set(crypto::SymmetricKey::random());
    model->signedIn.set(true);
    model->setWindowNoteId("note-7");

    // Has to come before the lock below, which disables this item. The thought opened is the one
    // the model names, "note-7".
    items().openInNewWindow->trigger();
    EXPECT_NE(windows->thoughtWindow("note-7"), nullptr);
    items().settings->trigger();
    EXPECT_TRUE(windows->settingsWindow()->isVisible());
    items().showMain->trigger();
    EXPECT_TRUE(windows->mainWindow()->isVisible());

    // The key is gone when trigger() returns, with no event loop run in between, and both items go
    // off with it although "note-7" was never cleared here.
    items().lock->trigger();
    EXPECT_EQ(model->dek.get(), std::nullopt);
    EXPECT_FALSE(items().lock->isEnabled());
    EXPECT_FALSE(items().openInNewWindow->isEnabled());

    // The fixture counts the request and the process lives on to read it. Exactly one also rules
    // out an action connected twice.
    items().quitCompletely->trigger();
    EXPECT_EQ(terminations, 1);
}

TEST_F(MainMenuTest, AboutVevuOpensOneSmallBoxWithoutWaitingForIt) {
    // A box that ran its own event loop would block here, and the lines below would not be reached
    // while it was open.
    items().about->trigger();
    QMessageBox* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QMessageBox*>(window); candidate && candidate->isVisible())
            shown = candidate;
    }
    // Stops the test on failure, since the next lines dereference the pointer.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "About Vevu");
    EXPECT_EQ(shown->text(), "Vevu");
    items().about->trigger();
    int boxes = 0;
    // Counts hidden boxes as well as visible ones, unlike the search above, so a second box fails
    // the test even if it was never shown.
    for (QWidget* window : QApplication::topLevelWidgets()) boxes += qobject_cast<QMessageBox*>(window) ? 1 : 0;
    EXPECT_EQ(boxes, 1);
}

TEST_F(MainMenuTest, SignOutRunsAsATaskOfItsOwnAndTheItemsFollowIt) {
    model->dek.set(crypto::SymmetricKey::random());
    model->signedIn.set(true);
    items().signOut->trigger();
    EXPECT_TRUE(model->signedIn.get()) << "the menu does not wait for the sign-out";
    // Runs the main queue until the sign-out lands, for at most 20 seconds. The item checks below
    // mean nothing before that.
    ASSERT_TRUE(parts.rt.main.runUntil([&] { return !model->signedIn.get(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(items().signOut->isEnabled());
    EXPECT_FALSE(items().lock->isEnabled());
    EXPECT_FALSE(items().find->isEnabled());
}

TEST_F(MainMenuTest, KeysWorkInAThoughtWindowAndCtrl0BringsBackTheSameMainWindow) {
    windows->showMain();
    // Kept across the close, to show later that the window was hidden and reused, not deleted and
    // built again.
    QMainWindow* main = windows->mainWindow();
    main->close();
    windows->openThought("note-1");
    QWidget* thought = windows->thoughtWindow("note-1");
    // Qt matches shortcuts against the active window, so a key sent earlier could be missed.
    ASSERT_TRUE(becameActive(thought));

    // By default a shortcut works only in the window that holds its action, so this fails if the
    // menu's keys are tied to the main window alone.
    QTest::keyClick(thought, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(windows->mainWindow(), main);
    EXPECT_TRUE(main->isVisible());

    ASSERT_TRUE(becameActive(main));
    QTest::keyClick(main, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(main->isVisible()) << "Close acts on the active window";
    EXPECT_NE(windows->thoughtWindow("note-1"), nullptr);
}

TEST_F(MainMenuTest, TheEditItemsActOnTheFocusedField) {
    windows->showMain();
    auto* field = new QLineEdit("a thought");
    // The layout hands the field to the central widget as its parent, which then deletes it.
    windows->mainWindow()->centralWidget()->layout()->addWidget(field);
    // Shown before the window activates, or the activation focuses the
    // first field it finds (the toolbar's search field).
    field->show();
    field->setFocus();
    ASSERT_TRUE(becameActive(windows->mainWindow()));
    ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));

    // The steps build on each other: Cut needs this selection, Undo needs the cut, and Redo needs
    // the undo. The text goes from "a thought" to empty, back, and to empty again.
    items().selectAll->trigger();
    EXPECT_EQ(field->selectedText(), "a thought");
    items().cut->trigger();
    EXPECT_EQ(field->text(), "");
    items().undo->trigger();
    EXPECT_EQ(field->text(), "a thought");
    items().redo->trigger();
    EXPECT_EQ(field->text(), "");
}

TEST_F(MainMenuTest, TheWindowItemsActOnTheActiveWindowAndLeaveTheFixedSettingsWindowAlone) {
    windows->showSettings();
    QWidget* settings = windows->settingsWindow();
    ASSERT_TRUE(becameActive(settings));
    // Both items are tried while the settings window is active, and it must keep its state.
    items().minimize->trigger();
    items().zoom->trigger();
    EXPECT_FALSE(settings->isMinimized());
    EXPECT_FALSE(settings->isMaximized());

    windows->showMain();
    QMainWindow* main = windows->mainWindow();
    ASSERT_TRUE(becameActive(main));
    // Zoom is a toggle: the first trigger maximises the window and the second restores it.
    items().zoom->trigger();
    EXPECT_TRUE(main->isMaximized());
    items().zoom->trigger();
    EXPECT_FALSE(main->isMaximized());
    items().minimize->trigger();
    EXPECT_TRUE(main->isMinimized());
    EXPECT_TRUE(windows->hasOpenWindow());
}

}  // namespace main_menu_tests
}  // namespace vevu
