/*
 * Routes both a click and a plain Down key to openMenu(), which alone decides whether the menu may
 * show.
 */
#include "Vevu/screens/thought/header/HeaderMenuButton.hpp"

#include <QKeyEvent>
#include <QMenu>

namespace vevu {

HeaderMenuButton::HeaderMenuButton(QWidget* parent) : QPushButton(parent), menu_(new QMenu(this)) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { openMenu(); });
}

void HeaderMenuButton::openMenu() {
    // A disabled button gets no clicks, but openMenu() can also be called directly, so the state
    // is checked here too.
    if (!isEnabled() || menu_->isVisible()) return;
    // popup() fills the menu through aboutToShow before it measures it.
    menu_->popup(mapToGlobal(rect().bottomLeft()));
}

void HeaderMenuButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        openMenu();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace vevu
