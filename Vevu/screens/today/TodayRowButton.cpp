/*
 * Makes a plain Return or Enter click the button and passes the rest on to RowButton.
 */
#include "Vevu/screens/today/TodayRowButton.hpp"

#include <QKeyEvent>

namespace vevu {

void TodayRowButton::keyPressEvent(QKeyEvent* event) {
    // Qt flags the keypad's Enter with KeypadModifier, so that flag is ignored.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        click();
        return;
    }
    RowButton::keyPressEvent(event);
}

}  // namespace vevu
