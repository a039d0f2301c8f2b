#include "Vevu/screens/todos/TodoCardFrame.hpp"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

// The surface and border, drawn into a picture kept per size, look and
// colours and then copied: filled and stroked anew on every paint, the
// card's antialiased outline goes through the raster engine's span fills,
// which split a tall shape across the application's thread pool and wait
// for it, so every frame of a scrolled list would wait on other threads.
QPixmap frameOf(const QWidget& card, bool selected) {
    const QColor surface = roleColor(ColorRole::surface, card);
    const QColor tint = roleColor(selected ? ColorRole::accent : ColorRole::primary, card);
    const qreal ratio = card.devicePixelRatioF();
    const QString key = QStringLiteral("vevu.todoCardFrame:%1x%2@%3:%4:%5:%6")
                            .arg(card.width())
                            .arg(card.height())
                            .arg(ratio)
                            .arg(selected ? 1 : 0)
                            .arg(surface.rgba())
                            .arg(tint.rgba());
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    QPixmap drawn(card.size() * ratio);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(card.rect());
    const QPainterPath shape = roundedShape(frame, VevuMetrics::cardRadius);
    painter.fillPath(shape, surface);
    if (selected) {
        painter.fillPath(shape, withOpacity(tint, 0.08));
        strokeBorder(painter, frame, VevuMetrics::cardRadius, 1.5, withOpacity(tint, 0.7));
    } else {
        strokeBorder(painter, frame, VevuMetrics::cardRadius, 1, withOpacity(tint, 0.08));
    }
    painter.end();
    QPixmapCache::insert(key, drawn);
    return drawn;
}

}  // namespace

void paintTodoCardFrame(QWidget& card, bool selected) {
    QPainter painter(&card);
    painter.drawPixmap(0, 0, frameOf(card, selected));
    if (card.hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        strokeBorder(painter, QRectF(card.rect()).adjusted(1, 1, -1, -1), VevuMetrics::cardRadius - 1,
                     VevuMetrics::focusRingWidth, card.palette().color(QPalette::Highlight));
    }
}

}  // namespace vevu
