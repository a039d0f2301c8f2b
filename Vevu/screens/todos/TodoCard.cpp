#include "Vevu/screens/todos/TodoCard.hpp"

#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/todos/TodoCardFacts.hpp"
#include "Vevu/screens/todos/TodoCardFrame.hpp"
#include "Vevu/screens/todos/TodoCheck.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/PlainText.hpp"
#include "kit/TodoCardContent.hpp"

namespace vevu {

namespace {

const QString editAction = QStringLiteral("Edit");

// Menus and alerts outlive the moment they were opened for: a todo deleted
// elsewhere meanwhile is left alone.
bool modelHolds(const AppModel& model, const std::string& id) {
    const std::vector<Todo>& todos = model.todos.get();
    return std::any_of(todos.begin(), todos.end(), [&](const Todo& todo) { return todo.id == id; });
}

}  // namespace

TodoCard::TodoCard(AppModel& model, Todo todo, std::optional<std::string> reason, TodoScreenParts parts,
                   QWidget* parent)
    : QWidget(parent), model_(model), todo_(std::move(todo)), reason_(std::move(reason)), parts_(std::move(parts)) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(todoCardPadding, todoCardPadding, todoCardPadding, todoCardPadding);
    content_ = new TodoCardContent(
        ownTodoCardValues(model_, todo_, reason_),
        [this] {
            // The plain pointer is taken before ownership moves to the content, and refresh later
            // uses it without a null test.
            auto check = std::make_unique<TodoCheck>(model_, todo_, parts_);
            check_ = check.get();
            return check;
        },
        TextStyle::body, parts_.clock, this);
    // The card reads as one element; its check stays a control of its own.
    hideFromAccessibility(content_->title());
    hideFromAccessibility(content_->status());
    hideFromAccessibility(content_->facts());
    layout->addWidget(content_);
}

void TodoCard::setTodo(Todo todo) {
    if (todo.id != todo_.id) {
        if (menu_) menu_->close();
        if (deleteAlert_) deleteAlert_->close();
    }
    todo_ = std::move(todo);
    refresh();
}

void TodoCard::refresh() {
    content_->setValues(ownTodoCardValues(model_, todo_, reason_));
    check_->setTodo(todo_);
    update();
    // Comes last because the spoken name is built from the content's values set above.
    announceNameChange(*this);
}

bool TodoCard::selected() const { return model_.windowTodoId.get() == todo_.id; }

void TodoCard::edit() { model_.setWindowTodoId(todo_.id); }

QMenu* TodoCard::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    AppModel& model = model_;
    const std::string id = todo_.id;
    const std::string status = todo_.status.rawValue();
    const bool done = status == "done";
    menu->addAction(done ? QStringLiteral("Reopen") : QStringLiteral("Mark Done"), menu, [menu, &model, id, done] {
        if (modelHolds(model, id)) startModelAction(*menu, model, model.setTodoDone(id, !done));
    });
    if (status == "open") {
        menu->addAction(QStringLiteral("Move to Tomorrow"), menu, [menu, &model, id] {
            if (modelHolds(model, id)) startModelAction(*menu, model, model.moveTodoToTomorrow(id));
        });
    }
    if (todo_.noteId) {
        menu->addAction(QStringLiteral("Open Thought"), menu,
                        [&model, noteId = *todo_.noteId] { model.setWindowNoteId(noteId); });
    }
    menu->addSeparator();
    QPointer<TodoCard> self(this);
    menu->addAction(mnemonicSafe(QStringLiteral("Delete…")), menu, [self, id] {
        if (self && self->todo_.id == id) self->confirmDelete();
    });
    return menu;
}

QMessageBox* TodoCard::confirmDelete() {
    // A second request gets the alert already open; the pointer turns null by itself once that
    // alert is destroyed.
    if (deleteAlert_) return deleteAlert_;
    const QString title = QStringLiteral("Delete this todo?");
    auto* alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    alert->setInformativeText(todo_.noteId ? deleteMessageWithThought : deleteMessageWithoutThought);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setTextFormat(Qt::PlainText);
    QPushButton* remove = alert->addButton(QStringLiteral("Delete todo"), QMessageBox::DestructiveRole);
    alert->addButton(QMessageBox::Cancel);
    // Makes Cancel the button that Return presses, not the destructive one.
    alert->setDefaultButton(QMessageBox::Cancel);
    AppModel& model = model_;
    const std::string id = todo_.id;
    connect(remove, &QPushButton::clicked, alert, [alert, &model, id] {
        if (modelHolds(model, id)) startModelAction(*alert, model, model.deleteTodo(id));
    });
    deleteAlert_ = alert;
    // Returns at once; the click handler above does the deleting later.
    alert->open();
    return alert;
}

QString TodoCard::spokenLabel() const { return spokenTodoLabel(content_->values(), parts_.clock()); }

AccessibleFacts TodoCard::accessibleFacts() const {
    AccessibleFacts facts{
        .role = QAccessible::Button, .name = spokenLabel(), .selectable = true, .selected = selected()};
    facts.actions << editAction;
    return facts;
}

void TodoCard::performAccessibleAction(const QString& name) {
    // The standard press action does the same as the named one, since the card reports itself as a
    // button.
    if (name == editAction || name == QAccessibleActionInterface::pressAction()) edit();
}

void TodoCard::paintEvent(QPaintEvent* /*event*/) { paintTodoCardFrame(*this, selected()); }

void TodoCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    edit();
    event->accept();
}

void TodoCard::contextMenuEvent(QContextMenuEvent* event) {
    if (menu_) menu_->close();
    QMenu* menu = makeContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = menu;
    // A menu asked for by keyboard has no pointer position to follow, so it opens at the card's
    // centre.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : mapToGlobal(rect().center());
    menu->popup(at);
    event->accept();
}

void TodoCard::hideEvent(QHideEvent* event) {
    // A card given back to the list's pool shows nothing: what it opened
    // goes with it.
    if (menu_) menu_->close();
    if (deleteAlert_) deleteAlert_->close();
    QWidget::hideEvent(event);
}

void TodoCard::keyPressEvent(QKeyEvent* event) {
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        // The key press is turned into a context menu event with the keyboard as its reason, so
        // both ways share one path.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, rect().center(), mapToGlobal(rect().center()));
        contextMenuEvent(&menuEvent);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            edit();
            event->accept();
            return;
        default: QWidget::keyPressEvent(event);
    }
}

}  // namespace vevu
