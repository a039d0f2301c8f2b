#include "widgets/WidgetCard.hpp"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

#include "kit/AccessibilityHidden.hpp"
#include "kit/CallSoon.hpp"
#include "kit/PlainText.hpp"
#include "widgets/DesktopWindowHints.hpp"
#include "widgets/VevuWidgetView.hpp"

namespace vevu::widgets {

WidgetCard::WidgetCard(VevuWidgetDescription widget, VevuWidgetView* view, Actions actions)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint),
      widget_(std::move(widget)),
      view_(view),
      actions_(std::move(actions)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(widget_.displayName);
    setAccessibleDescription(widget_.description);
    // The keyboard reaches the card (its Menu key, its press) once it has it.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // The view is drawn only; every event is the card's, and the card is
    // the one element assistive technology meets.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*view_);
    setFixedSize(view_->size());
}

QMenu* WidgetCard::openMenu() const { return menu_.data(); }

AccessibleFacts WidgetCard::accessibleFacts() const {
    return {.role = QAccessible::Button,
            .name = widget_.displayName,
            .actions = {QAccessibleActionInterface::pressAction()}};
}

void WidgetCard::performAccessibleAction(const QString& name) {
    if (name == QAccessibleActionInterface::pressAction()) requestOpen();
}

void WidgetCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (hinted_) return;
    hinted_ = true;
    keepOnDesktop(*this);
}

void WidgetCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressGlobal_ = event->globalPosition().toPoint();
    // Where the press shows the card to be: pos() can still hold the place
    // asked for before the window manager placed the card.
    pressOrigin_ = (event->globalPosition() - event->position()).toPoint();
    event->accept();
}

void WidgetCard::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPoint travelled = event->globalPosition().toPoint() - pressGlobal_;
    if (!dragging_ && travelled.manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    move(pressOrigin_ + travelled);
    event->accept();
}

void WidgetCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    event->accept();
    // The card goes where the button was let go: the window system may not
    // have delivered every motion before the release, nor placed the window
    // where the last one asked.
    const QPoint travelled = event->globalPosition().toPoint() - pressGlobal_;
    if (dragging_ || travelled.manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = false;
        const QPoint to = pressOrigin_ + travelled;
        move(to);
        if (actions_.moved) callSoon(*this, [moved = actions_.moved, to] { moved(to); });
        return;
    }
    requestOpen();
}

void WidgetCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: requestOpen(); return;
        // The menu from the keyboard, where the platform sends no context
        // menu event for the key (a repeat only opens it afresh).
        case Qt::Key_Menu: showMenu(mapToGlobal(QPoint(12, 12))); return;
        case Qt::Key_F10:
            if (event->modifiers() == Qt::ShiftModifier) {
                showMenu(mapToGlobal(QPoint(12, 12)));
                return;
            }
            QWidget::keyPressEvent(event);
            return;
        default: QWidget::keyPressEvent(event);
    }
}

void WidgetCard::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu opens at the card's corner.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(12, 12)) : event->globalPos();
    showMenu(at);
    event->accept();
}

void WidgetCard::showMenu(QPoint globalPosition) {
    if (menu_) menu_->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* add = menu->addMenu(QCoreApplication::translate("WidgetCard", "Add Widget"));
    for (const VevuWidgetDescription& widget : VevuWidgetsBundle::widgets()) {
        QAction* action = add->addAction(mnemonicSafe(widget.displayName));
        action->setToolTip(widget.description);
        connect(action, &QAction::triggered, this, [this, widget] {
            if (actions_.add) callSoon(*this, [add = actions_.add, widget] { add(widget); });
        });
    }
    add->setToolTipsVisible(true);
    QAction* remove = menu->addAction(QCoreApplication::translate("WidgetCard", "Remove Widget"));
    connect(remove, &QAction::triggered, this, [this] {
        if (actions_.remove) callSoon(*this, actions_.remove);
    });
    menu_ = menu;
    menu->popup(globalPosition);
}

void WidgetCard::requestOpen() {
    if (actions_.open) callSoon(*this, actions_.open);
}

}  // namespace vevu::widgets
