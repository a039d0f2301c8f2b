/*
 * Fills the exposed part of a widget with its role's colour, looked up at each paint so that no
 * resolved colour is kept.
 */
#include "kit/ColorFill.hpp"

#include <QPaintEvent>
#include <QPainter>

#include "kit/Colors.hpp"

namespace vevu {

ColorFill::ColorFill(ColorRole role, QWidget* parent) : QWidget(parent), role_(role) {}

void ColorFill::setColorRole(ColorRole role) {
    if (role == role_) return;
    role_ = role;
    update();
}

void ColorFill::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), roleColor(role_, *this));
}

}  // namespace vevu
