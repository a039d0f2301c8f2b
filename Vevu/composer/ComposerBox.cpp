/*
 * Draws a rounded box whose border is picked from three flags by ComposerBorder::of(). setBorder()
 * stores the result and requests a repaint only when it differs, so it can be called on every
 * change of state.
 */
#include "Vevu/composer/ComposerBox.hpp"

#include <QPainter>
#include <QPainterPath>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"

namespace vevu {

ComposerBorder ComposerBorder::of(bool dropActive, bool recording, bool hasDraft) {
    const double width = dropActive ? 2 : 1;
    // A drag over a box with a draft gives width 2 at full accent; the 0.6 line is reached only
    // without drag or recording.
    if (dropActive || recording) return {width, ColorRole::accent, 1};
    if (hasDraft) return {width, ColorRole::accent, 0.6};
    return {width, ColorRole::label, 0.08};
}

ComposerBox::ComposerBox(QWidget* parent) : QWidget(parent) {}

void ComposerBox::setBorder(ComposerBorder border) {
    if (border == border_) return;
    border_ = border;
    update();
}

void ComposerBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    painter.fillPath(roundedShape(shape, radius), roleColor(ColorRole::surface, *this));
    strokeBorder(painter, shape, radius, border_.width, withOpacity(roleColor(border_.color, *this), border_.opacity));
}

}  // namespace vevu
