#include "Vevu/screens/todos/TodoCardFrame.hpp"

#include <QPainter>
#include <QWidget>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

void paintTodoCardFrame(QWidget& card, bool selected) {
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(card.rect());
    const QPainterPath shape = roundedShape(frame, VevuMetrics::cardRadius);
    painter.fillPath(shape, roleColor(ColorRole::surface, card));
    if (selected) {
        painter.fillPath(shape, withOpacity(roleColor(ColorRole::accent, card), 0.08));
        strokeBorder(painter, frame, VevuMetrics::cardRadius, 1.5,
                     withOpacity(roleColor(ColorRole::accent, card), 0.7));
    } else {
        strokeBorder(painter, frame, VevuMetrics::cardRadius, 1,
                     withOpacity(roleColor(ColorRole::primary, card), 0.08));
    }
    if (card.hasFocus()) {
        strokeBorder(painter, frame.adjusted(1, 1, -1, -1), VevuMetrics::cardRadius - 1, VevuMetrics::focusRingWidth,
                     card.palette().color(QPalette::Highlight));
    }
}

}  // namespace vevu
