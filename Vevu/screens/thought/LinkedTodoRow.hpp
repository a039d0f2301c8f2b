// One todo made from a thought, as its thought lists it: a card with the
// todo's own check (LinkedTodoCheck), its title (struck through and dimmed
// once done), one status line (red while overdue), the accept and dismiss
// actions while the todo is only proposed, and an Edit button.
//
// Edit opens the todo in the first place that applies: the owner's
// `openTodo`, else a sheet over the row's window (`editInSheet`, made from
// `sheetContent`), else the main window's detail pane. A locked row changes
// nothing: its check is disabled and it has neither suggestion actions nor
// Edit.
//
// The row shows the todo its owner last gave it (setTodo); the status line
// is worked out from the clock each time. Main thread only.
#pragma once

#include <QPointer>

#include <functional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/thought/LinkedTodoSheet.hpp"
#include "kit/CardClock.hpp"
#include "kit/VevuCard.hpp"

class QPushButton;
class QVBoxLayout;

namespace vevu {

class LinkedTodoCheck;
class ProposedTodoActions;
class TextLabel;

class LinkedTodoRow : public VevuCard {
public:
    struct Options {
        bool locked = false;
        bool editInSheet = false;
        // When given, Edit hands it the todo's id and does nothing else.
        std::function<void(const std::string& todoId)> openTodo;
        // The todo editor the sheet hosts.
        LinkedTodoSheet::Content sheetContent;
        CardClock clock = systemCardClock();
    };

    static constexpr int padding = 12;
    static constexpr int spacing = 12;
    static constexpr int lineSpacing = 6;

    LinkedTodoRow(AppModel& model, Todo todo, Options options, QWidget* parent = nullptr);

    // Shows the todo as the model holds it now.
    void setTodo(Todo todo);
    [[nodiscard]] const Todo& todo() const { return todo_; }
    [[nodiscard]] bool locked() const { return options_.locked; }

    void edit();
    // True while the row's sheet is open.
    [[nodiscard]] bool editing() const { return !sheet_.isNull(); }
    [[nodiscard]] LinkedTodoSheet* sheet() const { return sheet_.data(); }

    [[nodiscard]] LinkedTodoCheck& check() const { return *check_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& statusLine() const { return *status_; }
    // Null while the todo is not proposed or the row is locked.
    [[nodiscard]] ProposedTodoActions* proposedActions() const { return proposed_; }
    // Null in a locked row.
    [[nodiscard]] QPushButton* editButton() const { return edit_; }

private:
    void showTodo();
    void showProposedActions();
    void openSheet();

    AppModel& model_;
    Todo todo_;
    Options options_;
    LinkedTodoCheck* check_;
    TextLabel* title_;
    TextLabel* status_;
    QVBoxLayout* lines_;
    ProposedTodoActions* proposed_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPointer<LinkedTodoSheet> sheet_;
};

}  // namespace vevu
