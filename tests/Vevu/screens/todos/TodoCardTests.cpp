// The todo cards through real widgets: the own card's selection, menu and
// delete alert, the shared card's brain, assignment and queued check-off,
// and the proposed card's two decisions.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

#include "Vevu/screens/todos/ProposedTodoActions.hpp"
#include "Vevu/screens/todos/ProposedTodoCard.hpp"
#include "Vevu/screens/todos/SharedTodoCard.hpp"
#include "Vevu/screens/todos/TodoCard.hpp"
#include "Vevu/screens/todos/TodoCheck.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TodoCardContent.hpp"
#include "kit/TokenChip.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu {
namespace todo_card_tests {

using fixtures::localMs;
using fixtures::openTodo;
using fixtures::openTodoMadeAt;

// Keeps one own card at a time, built on the fixture's model. The shared and proposed cards are
// built inside their tests, since each takes other arguments.
class TodoCardTest : public fixtures::TodoScreenTest {
protected:
    // Replaces the card held in card_, which destroys the one before it: a reference from an
    // earlier call dangles after the next. The height is what the card asks for at a width of 380,
    // or 120 when it reports none, as a plain QWidget does with -1.
    TodoCard& cardFor(const Todo& todo) {
        card_ = std::make_unique<TodoCard>(model(), todo, std::nullopt, screenParts());
        card_->resize(380, card_->heightForWidth(380) > 0 ? card_->heightForWidth(380) : 120);
        card_->show();
        return *card_;
    }
    // Finds a button of the open delete alert by its text. The alert must be up, since
    // deleteAlert() is used without a null check; a text that no button carries gives nullptr.
    QPushButton* alertButton(const QString& text) const {
        for (QAbstractButton* button : card_->deleteAlert()->buttons()) {
            if (button->text() == text) return qobject_cast<QPushButton*>(button);
        }
        return nullptr;
    }

    // Owns the card under test. As a member of the derived class it is destroyed before the
    // fixture beneath it, whose model the card was built on.
    std::unique_ptr<TodoCard> card_;
};

TEST_F(TodoCardTest, AClickOpensTheTodoAndTheCardReadsAsOneSelectedButton) {
    const Todo todo = seedTodoWith("Book the venue", TodoStatus::open());
    TodoCard& card = cardFor(todo);
    EXPECT_FALSE(card.selected());
    EXPECT_FALSE(readingOf(card).state.selected);

    click(&card);
    EXPECT_EQ(model().windowTodoId.get(), todo.id);
    EXPECT_TRUE(card.selected());
    const fixtures::AccessibleReading reading = readingOf(card);
    EXPECT_EQ(reading.role, QAccessible::Button);
    EXPECT_TRUE(reading.state.selected);
    EXPECT_TRUE(reading.name.startsWith(QStringLiteral("Book the venue"))) << reading.name.toStdString();

    model().setWindowTodoId(std::nullopt);
    card.performAccessibleAction(QStringLiteral("Edit"));
    EXPECT_EQ(model().windowTodoId.get(), todo.id);
    model().setWindowTodoId(std::nullopt);
    press(&card, Qt::Key_Return);
    EXPECT_EQ(model().windowTodoId.get(), todo.id);
}

TEST_F(TodoCardTest, TheKeptFrameFollowsTheSelectionAndTheSize) {
    const Todo todo = seedTodoWith("Book the venue", TodoStatus::open());
    // Without the focus ring the window's activation gives the check.
    const auto look = [](TodoCard& shown) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        return shown.grab().toImage();
    };
    TodoCard& card = cardFor(todo);
    const QImage plain = look(card);
    model().setWindowTodoId(todo.id);
    settle();
    ASSERT_TRUE(card.selected());
    // The selection was set through the model and not by a click, so this frame also shows that a
    // kept picture is dropped when the model changes under the card.
    const QImage selected = look(card);
    EXPECT_NE(selected, plain) << "the selected look is drawn";
    model().setWindowTodoId(std::nullopt);
    settle();
    EXPECT_EQ(look(card), plain) << "back to the plain frame";
    // Narrower by 40 and taller by 30: both sides change, so a frame kept for the old size could
    // not pass for the new one.
    const QSize smaller(card.width() - 40, card.height() + 30);
    card.resize(smaller);
    const QImage resized = look(card);
    // This call destroys the first card, so the old reference must not be used from here on. The
    // resized frame was already copied into an image and outlives it.
    TodoCard& fresh = cardFor(todo);
    fresh.resize(smaller);
    EXPECT_EQ(resized, look(fresh)) << "a new size draws its own frame";
}

TEST_F(TodoCardTest, TheMenuOffersWhatTheStatusAllows) {
    const Note note = seedNote("Wedding plans");
    struct Case {
        const char* name;
        TodoStatus status;
        bool fromThought;
        QStringList menu;
    };
    for (const Case& c : {Case{"open from a thought",
                               TodoStatus::open(),
                               true,
                               {"Mark Done", "Move to Tomorrow", "Open Thought", "Delete…"}},
                          Case{"open", TodoStatus::open(), false, {"Mark Done", "Move to Tomorrow", "Delete…"}},
                          Case{"done", TodoStatus::done(), true, {"Reopen", "Open Thought", "Delete…"}},
                          Case{"waiting", TodoStatus::waiting(), false, {"Mark Done", "Delete…"}}}) {
        SCOPED_TRACE(c.name);
        const Todo todo =
            seedTodoWith("Book the venue", c.status, c.fromThought ? std::optional(note.id) : std::nullopt);
        // The caller takes ownership of the menu it asks for. It is deleted at the end of each
        // pass, before the next cardFor destroys the card that made it.
        std::unique_ptr<QMenu> menu(cardFor(todo).makeContextMenu());
        EXPECT_EQ(menuTexts(menu.get()), c.menu);
    }
}

TEST_F(TodoCardTest, MenuActionsGoThroughTheModel) {
    const Note note = seedNote("Wedding plans");
    const Todo todo = seedTodoWith("Book the venue", TodoStatus::open(), note.id);
    TodoCard& card = cardFor(todo);

    std::unique_ptr<QMenu> menu(card.makeContextMenu());
    ASSERT_TRUE(triggerMenu(menu.get(), QStringLiteral("Mark Done")));
    // The clock is never advanced here, unlike with the check's animated completion, so a menu
    // action that waited for the animation would fail this. The wait only gives the write time to
    // land.
    EXPECT_TRUE(waitFor([&] { return statusOf(todo.id) == "done"; })) << "at once, without the animation";

    menu.reset(card.makeContextMenu());
    ASSERT_TRUE(triggerMenu(menu.get(), QStringLiteral("Open Thought")));
    EXPECT_EQ(model().windowNoteId.get(), note.id);

    card.setTodo(*modelTodo(todo.id));
    menu.reset(card.makeContextMenu());
    ASSERT_TRUE(triggerMenu(menu.get(), QStringLiteral("Reopen")));
    EXPECT_TRUE(waitFor([&] { return statusOf(todo.id) == "open"; }));

    card.setTodo(*modelTodo(todo.id));
    menu.reset(card.makeContextMenu());
    ASSERT_TRUE(triggerMenu(menu.get(), QStringLiteral("Move to Tomorrow")));
    // The due is written after the trigger returns, so its presence is awaited before it is
    // dereferenced. The next line pins only that it lies ahead, not the hour.
    EXPECT_TRUE(waitFor([&] { return modelTodo(todo.id)->dueAt.has_value(); }));
    EXPECT_GT(*modelTodo(todo.id)->dueAt, now());
}

TEST_F(TodoCardTest, DeleteAsksWithTheMessageThatFitsAndDeletesOnlyOnConfirmation) {
    const Note note = seedNote("Wedding plans");
    struct Case {
        bool fromThought;
        QString message;
    };
    for (const Case& c :
         {Case{true, "The thought it came from stays."}, Case{false, "It's removed from every device."}}) {
        SCOPED_TRACE(c.message.toStdString());
        const Todo todo =
            seedTodoWith("Book the venue", TodoStatus::open(), c.fromThought ? std::optional(note.id) : std::nullopt);
        TodoCard& card = cardFor(todo);
        std::unique_ptr<QMenu> menu(card.makeContextMenu());
        ASSERT_TRUE(triggerMenu(menu.get(), QStringLiteral("Delete…")));
        // The trigger has returned with the alert still up, so the question does not block its
        // caller and the test can read it and press its buttons.
        QMessageBox* alert = card.deleteAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Delete this todo?"));
        EXPECT_EQ(alert->informativeText(), c.message);
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);

        alertButton(QStringLiteral("Cancel"))->click();
        settle();
        EXPECT_EQ(card.deleteAlert(), nullptr);
        EXPECT_EQ(statusOf(todo.id), "open");

        // Asks again without the menu. The new alert must be up when this returns, as alertButton
        // looks into it on the next line.
        card.confirmDelete();
        alertButton(QStringLiteral("Delete todo"))->click();
        EXPECT_TRUE(waitFor([&] { return !modelTodo(todo.id).has_value(); }));
        EXPECT_EQ(card.deleteAlert(), nullptr);
    }
}

TEST_F(TodoCardTest, ShowsItsBrainAndTheTagsThatExistInTheirOrder) {
    const Brain work = seedBrain("Work");
    const Tag first = seedTag("urgent");
    const Tag second = seedTag("venue");
    Todo todo = seedTodoWith("Book the venue", TodoStatus::open());
    struct Case {
        const char* name;
        std::string brainId;
        std::vector<std::string> tagIds;
        std::optional<std::string> brain;
        std::vector<std::string> tags;
    };
    for (const Case& c : {Case{"all there", work.id, {second.id, first.id}, "Work", {"venue", "urgent"}},
                          Case{"a missing brain and tag",
                               "brain-gone",
                               {first.id, "tag-gone", second.id},
                               std::nullopt,
                               {"urgent", "venue"}}}) {
        SCOPED_TRACE(c.name);
        todo.brainId = c.brainId;
        todo.tagIds = c.tagIds;
        // The card lives on in card_ after this statement, so its values can be read until the
        // next pass replaces it.
        const TodoCardValues& values = cardFor(todo).content().values();
        EXPECT_EQ(values.brain ? std::optional(values.brain->name) : std::nullopt, c.brain);
        std::vector<std::string> tags;
        for (const Tag& tag : values.tags) tags.push_back(tag.name);
        EXPECT_EQ(tags, c.tags);
    }
}

TEST_F(TodoCardTest, ASharedTodoFallsBackToTheRootBrainAndShowsItsAssignmentAndQueuedCheckOff) {
    Todo todo = openTodoMadeAt(now() - 60'000, "todo-shared-1", "Buy paint");
    // No brain has this id, so the card has to fall back to the shared brain's root, which is the
    // one expected below as brain-shared.
    todo.brainId = "brain-missing";
    SharedBrainContents brain = sharedBrainWith({todo});
    model().sharedBrains.set({brain});

    SharedTodoCard card(model(), brain, todo, screenParts());
    ASSERT_TRUE(card.content().values().brain.has_value());
    EXPECT_EQ(card.content().values().brain->id, "brain-shared");
    EXPECT_FALSE(card.assignmentLine().isHidden());
    // The wanted text is taken from the model, so this pins that the line shows the model's label
    // without fixing its wording.
    EXPECT_EQ(card.assignmentLine().textLabel().text(), QString::fromStdString(*model().assignmentLabel(todo)));
    EXPECT_TRUE(card.pendingLine().isHidden());

    // The id is queued in the local copy only, while the model still holds the brain from before.
    // The card learns of it through the two-argument show below, which hands it new values and is
    // not QWidget's show().
    brain.pendingTodoIds.insert(todo.id);
    card.show(brain, todo);
    EXPECT_FALSE(card.pendingLine().isHidden());
    EXPECT_EQ(card.pendingLine().textLabel().text(), QStringLiteral("Not synced yet"));
    EXPECT_TRUE(card.spokenLabel().contains(QStringLiteral("Not synced yet")));
}

TEST_F(TodoCardTest, AProposedCardShowsItsBrainAndOpensItsThought) {
    const Brain work = seedBrain("Work");
    const Note note = seedNote("Call about the roof");
    Todo todo = seedTodoWith("Call the roofer", TodoStatus::proposed(), note.id);
    todo.brainId = work.id;
    ProposedTodoCard card(model(), todo);
    card.show();
    ASSERT_NE(card.brainChip(), nullptr);
    EXPECT_FALSE(card.thoughtLink().isHidden());
    click(&card.thoughtLink());
    EXPECT_EQ(model().windowNoteId.get(), note.id);

    // Both sources are taken away at once, and they vanish differently: the brain chip no longer
    // exists and its pointer is null, while the thought link stays a live widget that is merely
    // hidden. Code that uses the chip has to test for null first.
    todo.noteId.reset();
    todo.brainId = "brain-gone";
    card.setTodo(todo);
    EXPECT_EQ(card.brainChip(), nullptr);
    EXPECT_TRUE(card.thoughtLink().isHidden());
}

TEST_F(TodoCardTest, MakeItATodoOpensAProposedTodo) {
    const Todo todo = seedTodoWith("Call the roofer", TodoStatus::proposed());
    ProposedTodoActions actions(model(), todo);
    actions.show();
    // Accepting moves the status from proposed to open. The write lands later, hence the wait.
    click(&actions.acceptButton());
    EXPECT_TRUE(waitFor([&] { return statusOf(todo.id) == "open"; }));
}

TEST_F(TodoCardTest, NotATodoClosesTheShownTodoBeforeDismissingIt) {
    const Todo todo = seedTodoWith("Call the roofer", TodoStatus::proposed());
    model().setWindowTodoId(todo.id);
    ProposedTodoActions actions(model(), todo);
    actions.show();
    actions.dismissButton().click();
    EXPECT_EQ(model().windowTodoId.get(), std::nullopt) << "at once";
    EXPECT_EQ(statusOf(todo.id), "proposed") << "the dismissal comes after";
    EXPECT_TRUE(waitFor([&] { return statusOf(todo.id) == "dismissed"; }));

    const Todo other = seedTodoWith("Paint the fence", TodoStatus::proposed());
    model().setWindowTodoId(todo.id);
    ProposedTodoActions otherActions(model(), other);
    otherActions.dismissButton().click();
    EXPECT_EQ(model().windowTodoId.get(), todo.id) << "another todo stays shown";
}

}  // namespace todo_card_tests
}  // namespace vevu
