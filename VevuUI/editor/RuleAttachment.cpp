/*
 * Paints the divider at its fixed size from the box's top left corner, whatever the box measures.
 */
#include "editor/RuleAttachment.hpp"

#include <QPainter>
#include <QRectF>

#include "kit/Colors.hpp"

namespace vevu {

void RuleAttachment::draw(QPainter& painter, const QRectF& box, Appearance appearance) {
    painter.fillRect(QRectF(box.topLeft(), QSizeF(lineWidth, lineHeight)), roleColor(ColorRole::separator, appearance));
}

}  // namespace vevu
