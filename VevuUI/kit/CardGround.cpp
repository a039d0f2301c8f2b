/*
 * Draws a card's surface, washes and border once into a transparent picture, then returns that
 * picture from QPixmapCache for as long as the cache holds its key.
 */
#include "kit/CardGround.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QString>

#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

QString keyOf(const CardGround& ground, QSize size, qreal ratio) {
    QString key = QStringLiteral("vevu.cardGround:%1x%2@%3:%4:%5:%6")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(ratio)
                      .arg(ground.surface.rgba())
                      .arg(ground.border.rgba())
                      .arg(ground.borderWidth);
    // The washes join the key in their fill order, since the same translucent colours stacked
    // differently blend to another result.
    for (const QColor& wash : ground.washes) key += QLatin1Char(':') + QString::number(wash.rgba());
    return key;
}

}  // namespace

QPixmap cardGroundPicture(const CardGround& ground, QSize size, qreal ratio) {
    const QString key = keyOf(ground, size, ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    // Sized in device pixels but painted in points: a 100 × 40 card at ratio 1.5 gets 150 × 60
    // pixels.
    QPixmap drawn(size * ratio);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), QSizeF(size));
    const QPainterPath shape = roundedShape(frame, VevuMetrics::cardRadius);
    painter.fillPath(shape, ground.surface);
    for (const QColor& wash : ground.washes) painter.fillPath(shape, wash);
    strokeBorder(painter, frame, VevuMetrics::cardRadius, ground.borderWidth, ground.border);
    // Painting ends before the cache takes its copy, so the picture is never shared while a
    // painter is active on it.
    painter.end();
    QPixmapCache::insert(key, drawn);
    return drawn;
}

}  // namespace vevu
