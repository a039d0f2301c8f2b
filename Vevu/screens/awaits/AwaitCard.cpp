#include "Vevu/screens/awaits/AwaitCard.hpp"

#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "Vevu/screens/awaits/AwaitActionsMenu.hpp"
#include "Vevu/screens/awaits/AwaitRow.hpp"
#include "Vevu/screens/todos/TodoCardFrame.hpp"

namespace vevu {

namespace {

AwaitRowFacts factsFor(const AppModel& model, const Todo& todo, double now, const time::Calendar& calendar) {
    return awaitRowFacts(todo, model.people.get(), model.calendarEvents.get(), now, calendar);
}

}  // namespace

AwaitCard::AwaitCard(AppModel& model, const Todo& todo, double now, const time::Calendar& calendar, QWidget* parent)
    : QWidget(parent), model_(model), todo_(todo), row_(new AwaitRow(factsFor(model, todo, now, calendar), this)) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(row_);
}

void AwaitCard::show(const Todo& todo, double now, const time::Calendar& calendar) {
    if (menu_) {
        if (todo.id == todo_.id) {
            menu_->setTodo(todo);
        } else {
            menu_->close();
        }
    }
    // Kept from before the new facts go in, so that a name change is announced when the spoken
    // text really differs and a redraw with the same text stays silent.
    const QString before = row_->spokenLabel();
    todo_ = todo;
    row_->setFacts(factsFor(model_, todo_, now, calendar));
    update();
    if (row_->spokenLabel() != before) announceNameChange(*this);
}

bool AwaitCard::selected() const { return model_.windowTodoId.get() == todo_.id; }

void AwaitCard::open() { model_.setWindowTodoId(todo_.id); }

AwaitActionsMenu* AwaitCard::popUpMenu(const QPoint& at) {
    // One menu per card: the old one closes, and WA_DeleteOnClose deletes it. The QPointer turns
    // null by itself when its menu is deleted.
    if (menu_) menu_->close();
    auto* menu = new AwaitActionsMenu(model_, todo_, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = menu;
    menu->popup(at);
    return menu;
}

AccessibleFacts AwaitCard::accessibleFacts() const {
    return {.role = QAccessible::Button,
            .name = row_->spokenLabel(),
            .selectable = true,
            .selected = selected(),
            .value = row_->spokenDates()};
}

void AwaitCard::performAccessibleAction(const QString& name) {
    if (name == QAccessibleActionInterface::pressAction()) open();
}

void AwaitCard::paintEvent(QPaintEvent* /*event*/) { paintTodoCardFrame(*this, selected()); }

void AwaitCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    open();
    event->accept();
}

void AwaitCard::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for from the keyboard has no meaningful pointer position, so it opens at the
    // middle of the card.
    popUpMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : mapToGlobal(rect().center()));
    event->accept();
}

void AwaitCard::keyPressEvent(QKeyEvent* event) {
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        // The key goes through the same handler as a right click, with Keyboard as its reason,
        // which selects the centre as the position.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, rect().center(), mapToGlobal(rect().center()));
        contextMenuEvent(&menuEvent);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            open();
            event->accept();
            return;
        default: QWidget::keyPressEvent(event);
    }
}

void AwaitCard::hideEvent(QHideEvent* event) {
    // A card given back to the list's pool shows nothing: its menu goes.
    if (menu_) menu_->close();
    QWidget::hideEvent(event);
}

}  // namespace vevu
