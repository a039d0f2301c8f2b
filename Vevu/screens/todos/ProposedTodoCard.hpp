// The card of a todo the system proposed from a thought: a dashed circle,
// the title, the todo's brain chip and a "From a thought" link to its
// thought, and the two decisions of ProposedTodoActions.
//
// Main thread only.
#pragma once

#include <QWidget>

#include "Vevu/model/AppModel.hpp"
#include "kit/AccessibleControl.hpp"

class QPushButton;

namespace vevu {

class ProposedTodoActions;
class TextLabel;
class TokenChip;

class ProposedTodoCard : public QWidget, public AccessibleControl {
public:
    ProposedTodoCard(AppModel& model, Todo todo, QWidget* parent = nullptr);

    void setTodo(Todo todo);
    [[nodiscard]] const Todo& todo() const { return todo_; }

    [[nodiscard]] TextLabel& title() const { return *title_; }
    // Null without a brain of the todo's.
    [[nodiscard]] TokenChip* brainChip() const { return chip_; }
    [[nodiscard]] QPushButton& thoughtLink() const { return *thought_; }
    [[nodiscard]] ProposedTodoActions& actions() const { return *actions_; }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showBrain();

    AppModel& model_;
    Todo todo_;
    TextLabel* title_;
    QWidget* chips_;
    TokenChip* chip_ = nullptr;
    QPushButton* thought_;
    ProposedTodoActions* actions_;
};

}  // namespace vevu
