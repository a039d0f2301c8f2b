/*
 * Makes a row of several widgets act as one button: QAbstractButton supplies the clicks, while
 * this class adds the Return key, one spoken name and a focus ring.
 */
#include "Vevu/screens/awaits/RowButton.hpp"

#include <QKeyEvent>
#include <QPainter>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

RowButton::RowButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Reaches direct children present at the call; a part added later stays audible until this runs
// again.
void RowButton::quietParts() {
    for (QWidget* part : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) hideFromAccessibility(*part);
}

void RowButton::setSpokenName(const QString& name) {
    // Owners may set the name at every redraw; an unchanged one returns here and is not announced
    // again.
    if (name == name_) return;
    name_ = name;
    announceNameChange(*this);
}

AccessibleFacts RowButton::accessibleFacts() const {
    AccessibleFacts facts;
    facts.role = QAccessible::Button;
    facts.name = name_;
    return facts;
}

void RowButton::keyPressEvent(QKeyEvent* event) {
    // Enter on the number pad carries KeypadModifier, so that one is ignored. Ctrl+Return is not
    // plain and goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RowButton::paintEvent(QPaintEvent* /*event*/) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeBorder(painter, QRectF(rect()), 6, VevuMetrics::focusRingWidth, palette().color(QPalette::Highlight));
}

}  // namespace vevu
