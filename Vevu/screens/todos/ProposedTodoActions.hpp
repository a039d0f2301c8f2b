// The two decisions on a todo the system proposed from a thought: "Make it
// a todo" opens it, "Not a todo" dismisses it (closing it in the detail pane
// first when it is shown there). Both go through the model and return.
//
// Main thread only.
#pragma once

#include <QWidget>

#include "Vevu/model/AppModel.hpp"

class QPushButton;

namespace vevu {

class ProposedTodoActions : public QWidget {
public:
    ProposedTodoActions(AppModel& model, Todo todo, QWidget* parent = nullptr);

    void setTodo(Todo todo) { todo_ = std::move(todo); }
    [[nodiscard]] const Todo& todo() const { return todo_; }

    [[nodiscard]] QPushButton& acceptButton() const { return *accept_; }
    [[nodiscard]] QPushButton& dismissButton() const { return *dismiss_; }

    void accept();
    void dismiss();

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintAcceptButton();

    AppModel& model_;
    Todo todo_;
    QPushButton* accept_;
    QPushButton* dismiss_;
};

}  // namespace vevu
