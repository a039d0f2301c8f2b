#include "kit/CachedDiscs.hpp"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/DevicePixels.hpp"
#include "kit/Shapes.hpp"

namespace vevu {

namespace {

[[nodiscard]] bool whole(qreal value) { return std::abs(value - std::round(value)) < 1e-6; }

// A picture is copied pixel for pixel only where the painter scales evenly
// (no rotation, no shear) and the shape falls on whole device pixels.
[[nodiscard]] bool onWholePixels(const QPainter& painter, const QRectF& rect) {
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22()) return false;
    const QRectF device = transform.mapRect(rect);
    return whole(device.left()) && whole(device.top()) && whole(device.width()) && whole(device.height());
}

// A disc `pixels` across in the colour, at the ratio; cached.
[[nodiscard]] QPixmap discPixmap(int pixels, const QColor& color, qreal ratio) {
    const QString key = QStringLiteral("vevu.disc/%1/%2/%3")
                            .arg(pixels)
                            .arg(color.rgba64().toArgb32(), 8, 16, QLatin1Char('0'))
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, 0, pixels, pixels));
    }
    pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

}  // namespace

void paintDisc(QPainter& painter, const QRectF& square, const QColor& color) {
    const qreal side = std::min(square.width(), square.height());
    QRectF disc(0, 0, side, side);
    disc.moveCenter(square.center());
    const qreal ratio = deviceScale(painter);
    const std::optional<int> pixels = devicePixels(side, ratio);
    if (!pixels || !onWholePixels(painter, disc)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(disc);
        painter.restore();
        return;
    }
    painter.drawPixmap(disc, discPixmap(*pixels, color, ratio), QRectF(0, 0, *pixels, *pixels));
}

void paintCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    const qreal ratio = deviceScale(painter);
    const std::optional<int> pixels = devicePixels(rect.height(), ratio);
    if (!pixels || !onWholePixels(painter, rect) || rect.width() <= rect.height()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsuleShape(rect), color);
        painter.restore();
        return;
    }
    // Each end is the outer half of the disc; the middle column of a disc of
    // odd width belongs to the straight part, which is full height there.
    const QPixmap disc = discPixmap(*pixels, color, ratio);
    const int endPixels = *pixels / 2;
    const qreal end = endPixels / ratio;
    painter.drawPixmap(QRectF(rect.left(), rect.top(), end, rect.height()), disc, QRectF(0, 0, endPixels, *pixels));
    painter.drawPixmap(QRectF(rect.right() - end, rect.top(), end, rect.height()), disc,
                       QRectF(*pixels - endPixels, 0, endPixels, *pixels));
    painter.fillRect(QRectF(rect.left() + end, rect.top(), rect.width() - 2 * end, rect.height()), color);
}

}  // namespace vevu
