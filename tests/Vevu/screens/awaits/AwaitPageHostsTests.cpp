// The await's page where the todo editor shows it, through real widgets
// over the model signed in to the fake service: the page goes back and
// opens its thought the way its editor does, in the main window, in a
// sheet that opens thoughts in place, and in a thought's linked-todo sheet,
// which the thought's link closes.
#include <QAbstractButton>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/AwaitPages.hpp"
#include "Vevu/screens/thought/LinkedTodoRow.hpp"
#include "Vevu/screens/thought/LinkedTodoSheet.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/todos/editor/TodoSourceThought.hpp"
#include "kit/IconTextButton.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace await_page_hosts_tests {

class AwaitPageHostsTest : public fixtures::AwaitScreenTest {
protected:
    // withAwaitPages() adds the await's page to the editor's parts; the casts to AwaitDetail in
    // these tests rely on it. The clock is read through the fixture on each call, so moving the
    // fixture's time also moves it for the screens.
    [[nodiscard]] TodoScreenParts parts() const {
        return withAwaitPages(model(), {.clock = [this] { return CardMoment{.now = now(), .calendar = calendar()}; },
                                        .timers = timers()});
    }
    // An active await made from a thought.
    std::pair<Note, Todo> awaitFromAThought() {
        const Note note = seedNote("Roof plans\nThe roofer sends a quote");
        Todo await = waiting("Quote from the roofer", now() + 3 * dayMs);
        await.noteId = note.id;
        return {note, held(seedAwait(await))};
    }
    // A second call replaces the editor, and with it any page taken from it, so references and
    // pointers from before must not be used again.
    TodoEditor& openEditor(const std::string& id, std::function<void()> back = {}) {
        editor_ = std::make_unique<TodoEditor>(model(), id, std::move(back), parts());
        editor_->resize(560, 1200);
        editor_->show();
        settle();
        return *editor_;
    }
    // Searches the descendants at any depth and keeps those that are icon buttons, carry exactly
    // this label and are not hidden below the root. Hidden ones are left out because a host may
    // keep a button it does not show.
    [[nodiscard]] static std::vector<IconTextButton*> visibleButtonsLabelled(QWidget& root, const QString& label) {
        std::vector<IconTextButton*> found;
        for (QWidget* widget : root.findChildren<QWidget*>()) {
            auto* button = dynamic_cast<IconTextButton*>(widget);
            if (button != nullptr && button->label() == label && button->isVisibleTo(&root)) found.push_back(button);
        }
        return found;
    }

    std::unique_ptr<TodoEditor> editor_;
};

TEST_F(AwaitPageHostsTest, TheEditorsBackAndThoughtActionsRunFromTheAwaitsPage) {
    const auto [note, await] = awaitFromAThought();
    int backs = 0;
    TodoEditor& editor = openEditor(await.id, [&] { ++backs; });
    ASSERT_EQ(editor.shows(), TodoEditor::Shows::await);
    // The cast gives null if the editor shows some other kind of page, so it is checked before
    // use.
    auto* page = dynamic_cast<AwaitDetail*>(editor.awaitPage());
    ASSERT_NE(page, nullptr);

    // One way back: the page's own, running the editor's action.
    ASSERT_NE(page->backButton(), nullptr);
    EXPECT_EQ(page->backButton()->label(), QStringLiteral("Back"));
    EXPECT_TRUE(visibleButtonsLabelled(editor, QStringLiteral("Todos")).empty()) << "no second back above the page";
    click(page->backButton());
    EXPECT_EQ(backs, 1);

    // Without a thought action of the editor's, the main window opens it.
    click(&page->sourceButton());
    EXPECT_EQ(model().windowNoteId.get(), std::optional<std::string>(note.id));
    // Reset so that the last check can tell a thought opened in place from one left over by the
    // click before.
    model().setWindowNoteId(std::nullopt);

    // An action given once the page is made is the one the page runs.
    std::vector<std::string> opened;
    // Given after the page was built, so the page has to look up the editor's action when it is
    // clicked and not keep what it was given at the start.
    editor.setOpenThought([&](const std::string& id) { opened.push_back(id); });
    click(&page->sourceButton());
    EXPECT_EQ(opened, std::vector<std::string>{note.id});
    EXPECT_EQ(model().windowNoteId.get(), std::nullopt) << "opened in place, not in the main window";
}

TEST_F(AwaitPageHostsTest, AnEditorWithoutBackGivesThePageNone) {
    const auto [note, await] = awaitFromAThought();
    TodoEditor& editor = openEditor(await.id);
    auto* page = dynamic_cast<AwaitDetail*>(editor.awaitPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->backButton(), nullptr);
    EXPECT_TRUE(visibleButtonsLabelled(editor, QStringLiteral("Todos")).empty());
}

// Changing the await behind the editor must clear the mark of the one left, yet must not wipe a
// mark that was set for the one about to be shown.
TEST_F(AwaitPageHostsTest, PointingTheEditorAtAnotherAwaitClearsOnlyTheMarkOfTheOneLeft) {
    const Todo first = seedWaiting("First", now() + dayMs);
    const Todo second = seedWaiting("Second", now() + dayMs);
    const Todo third = seedWaiting("Third", now() + dayMs);
    model().justStartedAwaitId.set(first.id);
    TodoEditor& editor = openEditor(first.id);
    auto* page = dynamic_cast<AwaitDetail*>(editor.awaitPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->startedSection().isVisibleTo(page));

    editor.setTodoId(second.id);
    settle();
    EXPECT_EQ(model().justStartedAwaitId.get(), std::nullopt) << "the await left loses its mark";
    // Fetched again after each change of await, since the editor may have put another page in
    // place of the old one.
    page = dynamic_cast<AwaitDetail*>(editor.awaitPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel().text(), QStringLiteral("Second"));
    EXPECT_TRUE(page->gotItButton().isVisibleTo(page));

    // A mark naming the await shown next stays.
    model().justStartedAwaitId.set(third.id);
    editor.setTodoId(third.id);
    settle();
    EXPECT_EQ(model().justStartedAwaitId.get(), std::optional<std::string>(third.id));
    page = dynamic_cast<AwaitDetail*>(editor.awaitPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->startedSection().isVisibleTo(page));
}

TEST_F(AwaitPageHostsTest, ATodoParkedInASheetOpensItsThoughtInTheSheet) {
    const Note note = seedNote("Roof plans\nThe roofer sends a quote");
    Todo todo = fixtures::openTodoMadeAt(now() - 60'000, "todo-roof", "Quote from the roofer");
    todo.noteId = note.id;
    held(seedTodo(todo));
    TodoEditor& editor = openEditor(todo.id);
    std::vector<std::string> opened;
    editor.setOpenThought([&](const std::string& id) { opened.push_back(id); });

    editor.park();
    ASSERT_TRUE(waitFor([&] { return editor.shows() == TodoEditor::Shows::await; }));
    settle();
    auto* page = dynamic_cast<AwaitDetail*>(editor.awaitPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->sourceSection().isVisibleTo(page));
    click(&page->sourceButton());
    EXPECT_EQ(opened, std::vector<std::string>{note.id});
    EXPECT_EQ(model().windowNoteId.get(), std::nullopt);
}

TEST_F(AwaitPageHostsTest, InTheLinkedTodoSheetTheThoughtLinkClosesTheSheetOverTheThought) {
    struct Case {
        const char* name;
        bool await;
    };
    for (const Case c : {Case{"a todo", false}, Case{"an await", true}}) {
        SCOPED_TRACE(c.name);
        // The case name goes into the title so that the notes of the two passes differ.
        const Note note = seedNote(std::string("Roof plans for ") + c.name + "\nThe roofer sends a quote");
        Todo todo = c.await ? waiting("Quote from the roofer", now() + 3 * dayMs)
                            : fixtures::openTodoMadeAt(now() - 60'000, "todo-roof", "Quote from the roofer");
        todo.noteId = note.id;
        held(c.await ? seedAwait(todo) : seedTodo(todo));
        // Starts each pass with no thought set for the main window, so the check at the end shows
        // that the link did not set one.
        model().setWindowNoteId(std::nullopt);

        // A window of its own for the thought, local to the pass, so it and its sheet are gone
        // before the next case begins.
        ThoughtEditor thought(model(), note.id, {.ownWindow = true, .mainWindow = false}, parts());
        thought.resize(900, 760);
        ASSERT_TRUE(fixtures::showAndWait(thought));
        settle();
        ASSERT_EQ(thought.todoRows().size(), 1U);
        LinkedTodoRow& row = *thought.todoRows().front();
        click(row.editButton());
        ASSERT_TRUE(waitFor([&] { return row.sheet() != nullptr; }));
        // Taken as a QPointer because the click on the link may delete the sheet before the test
        // looks at it again.
        QPointer<LinkedTodoSheet> sheet = row.sheet();
        auto* editor = dynamic_cast<TodoEditor*>(sheet->content());
        ASSERT_NE(editor, nullptr);
        settle();

        QAbstractButton* link = nullptr;
        if (c.await) {
            auto* page = dynamic_cast<AwaitDetail*>(editor->awaitPage());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->backButton(), nullptr) << "the sheet's Done is its way back";
            link = &page->sourceButton();
        } else {
            ASSERT_EQ(editor->shows(), TodoEditor::Shows::form);
            link = &editor->sourceThought().button();
        }
        ASSERT_TRUE(link->isVisible());
        click(link);
        // Either outcome counts as closed: the sheet may be deleted already or only hidden while
        // it waits for deletion.
        EXPECT_TRUE(waitFor([&] { return sheet.isNull() || !sheet->isVisible(); })) << "the sheet closes";
        EXPECT_EQ(model().windowNoteId.get(), std::nullopt) << "the thought under the sheet stays";
        settle();
    }
}

}  // namespace await_page_hosts_tests
}  // namespace vevu
