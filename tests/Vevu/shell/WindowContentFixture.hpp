// The main window as the window manager shows it, over a model of fakes on
// the offscreen platform: its split view, toolbar and search field at hand,
// and a few records to put into the model.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/shell/windows/WindowSplit.hpp"
#include "Vevu/shell/windows/WindowToolbar.hpp"
#include "WindowsFixture.hpp"
#include "support/NoteFixtures.hpp"

namespace vevu::fixtures {

inline Todo todoRecord(std::string id, bool await) {
    Todo todo;
    todo.id = std::move(id);
    todo.title = "Call the plumber";
    if (await) todo.kind = std::string(Todo::awaitKind);
    return todo;
}

inline Note noteRecord(std::string id, std::string title) {
    Note note = blankNote(std::move(id));
    note.title = std::move(title);
    return note;
}

class MainWindowTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        windows->showMain();
        main = windows->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        split = main->findChild<WindowSplit*>();
        ASSERT_NE(split, nullptr);
        toolbar = &split->toolbar();
        nextTurn();
    }

    [[nodiscard]] int sidebarWidth() const { return split->splitter().sizes().value(0); }
    [[nodiscard]] bool sidebarShown() const { return sidebarWidth() > 0; }
    [[nodiscard]] QLineEdit& searchField() const { return toolbar->searchField(); }
    // The toolbar's control, as the user clicks it.
    void toggleSidebar() const { toolbar->sidebarAction().trigger(); }

    QMainWindow* main = nullptr;
    WindowSplit* split = nullptr;
    WindowToolbar* toolbar = nullptr;
};

}  // namespace vevu::fixtures
