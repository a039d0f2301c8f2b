// The card of a shared brain's todo (one assigned to this account in the
// todos column, or any on the shared brain's page): the kit's card content
// over the shared brain's own brains, tags and thoughts, the todo's check,
// and below it who the todo is assigned to and, while a check-off of it is
// queued, "Not synced yet". No click, menu or selection.
//
// Main thread only. The card copies what it shows; it keeps no pointer into
// the model.
#pragma once

#include <QWidget>

#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "kit/AccessibleControl.hpp"
#include "shared/SharedBrainContents.hpp"

namespace vevu {

class SymbolLabel;
class TodoCardContent;
class TodoCheck;

class SharedTodoCard : public QWidget, public AccessibleControl {
public:
    static constexpr int footIndent = 34;

    SharedTodoCard(AppModel& model, const SharedBrainContents& brain, const Todo& todo, TodoScreenParts parts = {},
                   QWidget* parent = nullptr);

    using QWidget::show;
    // Shows the todo of the shared brain as they are now.
    void show(const SharedBrainContents& brain, const Todo& todo);
    [[nodiscard]] const std::string& todoId() const { return todo_.id; }
    [[nodiscard]] const Todo& todo() const { return todo_; }

    [[nodiscard]] TodoCardContent& content() const { return *content_; }
    [[nodiscard]] TodoCheck& check() const { return *check_; }
    // Hidden without an assignment.
    [[nodiscard]] SymbolLabel& assignmentLine() const { return *assignment_; }
    // Shown while a check-off of the todo waits to be sent.
    [[nodiscard]] SymbolLabel& pendingLine() const { return *pending_; }

    [[nodiscard]] QString spokenLabel() const;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

    static inline const QString notSyncedText = QStringLiteral("Not synced yet");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    Todo todo_;
    TodoScreenParts parts_;
    TodoCardContent* content_ = nullptr;
    TodoCheck* check_ = nullptr;
    QWidget* foot_ = nullptr;
    SymbolLabel* assignment_ = nullptr;
    SymbolLabel* pending_ = nullptr;
};

}  // namespace vevu
