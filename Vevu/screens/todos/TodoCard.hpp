// The card of an own todo in the todos column: the kit's card content with
// the todo's check, drawn selected while the todo is open in the detail
// pane. A click (or Return, Space, or the accessible action "Edit") opens
// the todo there; the context menu marks it done or reopens it, moves it to
// tomorrow, opens its thought, or asks to delete it. Assistive technology
// reads the card as one button.
//
// Main thread only. Actions start the model's task and return; the menu and
// the delete alert act on the todo they were opened for.
#pragma once

#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "kit/AccessibleControl.hpp"

namespace vevu {

class TodoCardContent;
class TodoCheck;

class TodoCard : public QWidget, public AccessibleControl {
public:
    TodoCard(AppModel& model, Todo todo, std::optional<std::string> reason = std::nullopt, TodoScreenParts parts = {},
             QWidget* parent = nullptr);

    // Shows the todo (another one, or this one changed) as the model holds
    // it now.
    void setTodo(Todo todo);
    // Draws again from the model (brains, tags, the selection...).
    void refresh();
    [[nodiscard]] const Todo& todo() const { return todo_; }
    [[nodiscard]] bool selected() const;
    [[nodiscard]] TodoCardContent& content() const { return *content_; }
    [[nodiscard]] TodoCheck& check() const { return *check_; }

    // The context menu as it would open now; the caller owns it.
    [[nodiscard]] QMenu* makeContextMenu(QWidget* parent = nullptr);
    // The delete alert, opened (window-modal) and owned by the card; null
    // once closed.
    QMessageBox* confirmDelete();
    [[nodiscard]] QMessageBox* deleteAlert() const { return deleteAlert_.data(); }

    void edit();
    [[nodiscard]] QString spokenLabel() const;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    void performAccessibleAction(const QString& name) override;

    static inline const QString deleteMessageWithThought = QStringLiteral("The thought it came from stays.");
    static inline const QString deleteMessageWithoutThought = QStringLiteral("It's removed from every device.");

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AppModel& model_;
    Todo todo_;
    std::optional<std::string> reason_;
    TodoScreenParts parts_;
    TodoCheck* check_ = nullptr;
    TodoCardContent* content_ = nullptr;
    QPointer<QMenu> menu_;
    QPointer<QMessageBox> deleteAlert_;
};

}  // namespace vevu
