#include "kit/Icons.hpp"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <optional>

#include "kit/DevicePixels.hpp"
#include "kit/FontSize.hpp"

// The icons are compiled into this static library; naming the resource's
// init function here keeps the linker from dropping it.
static void initIconResources() { Q_INIT_RESOURCE(vevu_icons); }

namespace vevu {

namespace {

const QString iconFolder = QStringLiteral(":/vevu/icons/");
const QString iconSuffix = QStringLiteral(".svg");

// The names are read once from the compiled-in folder, so a lookup never
// reaches a path built from the caller's text.
const QSet<QString>& iconNameSet() {
    static const QSet<QString> names = [] {
        initIconResources();
        QSet<QString> found;
        for (const QString& file : QDir(iconFolder).entryList({QStringLiteral("*.svg")}, QDir::Files)) {
            found.insert(file.chopped(iconSuffix.size()));
        }
        return found;
    }();
    return names;
}

[[nodiscard]] QString cacheKey(const QString& name, int pixels, const QColor& color, qreal ratio) {
    return QStringLiteral("vevu.icon/%1/%2/%3/%4")
        .arg(name)
        .arg(pixels)
        .arg(color.rgba64().toArgb32(), 8, 16, QLatin1Char('0'))
        .arg(ratio);
}

// The icon's shape at `pixels` a side, filled with the colour where the
// shape is: the colour's own alpha times the shape's coverage.
[[nodiscard]] QImage renderTinted(const QString& name, int pixels, const QColor& color) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(iconFolder + name + iconSuffix);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

}  // namespace

bool iconExists(const QString& name) { return iconNameSet().contains(name); }

QStringList iconNames() {
    QStringList names = iconNameSet().values();
    names.sort();
    return names;
}

QPixmap iconPixmap(const QString& name, qreal side, const QColor& color, qreal ratio) {
    const std::optional<int> pixels = devicePixels(side, ratio);
    if (!pixels || !color.isValid() || !iconExists(name)) return {};
    const QString key = cacheKey(name, *pixels, color, ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = QPixmap::fromImage(renderTinted(name, *pixels, color));
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void drawIcon(QPainter& painter, const QRectF& square, const QString& name, const QColor& color) {
    const QPixmap pixmap = iconPixmap(name, std::min(square.width(), square.height()), color, deviceScale(painter));
    if (pixmap.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal side = std::min(square.width(), square.height());
    QRectF target(0, 0, side, side);
    target.moveCenter(square.center());
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

qreal iconSide(const QFont& font) { return fontPixelSize(font); }

QRectF iconSquareOnLine(const QFont& font, QPointF lineTopLeft) {
    const qreal side = iconSide(font);
    const qreal lineHeight = QFontMetricsF(font).height();
    return {lineTopLeft.x(), lineTopLeft.y() + (lineHeight - side) / 2, side, side};
}

}  // namespace vevu
