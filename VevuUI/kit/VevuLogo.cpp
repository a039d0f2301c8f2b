/*
 * Draws the logo in three styles, and an app icon that places the reverse style on a rounded
 * forest square. Both widgets keep a side set at construction and paint it centred in their
 * rectangle through static functions that take the painter. Stroke widths are multiples of 1/78 of
 * the frame's width, so they scale with the shapes. Reverse and primary draw straight onto the
 * painter, while mono goes through an image because it erases parts of itself.
 */
#include "kit/VevuLogo.hpp"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/AccessibilityHidden.hpp"
#include "kit/DevicePixels.hpp"
#include "kit/PipShapes.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/Shapes.hpp"

namespace vevu {

namespace {

// The mono layer's side in device pixels never exceeds this; a larger mark
// is drawn from a layer scaled up.
constexpr qreal maxLayerPixels = 4096;

// Destination-out uses only the source's alpha, so this black never shows; it has to be opaque to
// clear fully.
const QColor punch{0, 0, 0};

// Later shapes cover earlier ones: the eyes and pocket must follow the cream body, and the hands
// lie over the pocket where they meet.
void paintReverse(QPainter& painter, const QRectF& grid, qreal unit) {
    strokePip(painter, PipTuft().path(grid), PipColors::cream, 4.5 * unit, Qt::RoundCap);
    fillPip(painter, PipBody{false}.path(grid), PipColors::cream);
    fillPip(painter, PipEyes{3.2}.path(grid), PipColors::forest);
    fillPip(painter, PipPocket().path(grid), PipColors::accent);
    fillPip(painter, PipHands().path(grid), PipColors::cream);
}

void paintPrimary(QPainter& painter, const QRectF& grid, qreal unit) {
    paintOutlinedHead(painter, grid, unit);
    fillPip(painter, PipEyes{3.2}.path(grid), PipColors::forest);
    paintOutlinedPocket(painter, grid, unit);
}

// The mono layers, on a painter of their own: the punched shapes clear what
// the layers below them drew.
void paintMonoLayers(QPainter& painter, const QRectF& grid, qreal unit, const QColor& foreground) {
    strokePip(painter, PipTuft().path(grid), foreground, 5 * unit, Qt::RoundCap);
    fillPip(painter, PipBody{false}.path(grid), foreground);
    // Erases instead of painting. Done directly on the target, it would also cut through the
    // background, hence the separate layer.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    fillPip(painter, PipEyes{3.6}.path(grid), punch);
    const QPainterPath pocket = PipPocket().path(grid);
    // Clears a band 4 units wide along the pocket's edge. The fill that follows covers the inner
    // half again, leaving a gap of 2 units around the pocket.
    strokePip(painter, pocket, punch, 4 * unit, Qt::FlatCap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    fillPip(painter, pocket, foreground);
    const QPainterPath hands = PipHands().path(grid);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // Cut after the pocket is refilled, so the gap around the hands, 1.75 units, runs through both
    // body and pocket.
    strokePip(painter, hands, punch, 3.5 * unit, Qt::FlatCap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    fillPip(painter, hands, foreground);
}

void paintMono(QPainter& painter, const QRectF& frame, const QColor& foreground) {
    const qreal scale = std::max<qreal>(deviceScale(painter), 1);
    // Rounds up to whole pixels: a width of 33.3 at scale 1.5 is 49.95, so the layer is 50 pixels
    // wide.
    const qreal pixels = std::clamp(std::ceil(frame.width() * scale), qreal(1), maxLayerPixels);
    const int side = static_cast<int>(pixels);
    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    // Uses the rounded pixel count, not the scale, so that the layer measures exactly the frame's
    // width when drawn.
    layer.setDevicePixelRatio(pixels / frame.width());
    // A new QImage holds uninitialised pixels, which would show around the mark.
    layer.fill(Qt::transparent);
    {
        // This painter ends with its block, before the layer is drawn as an image.
        QPainter layerPainter(&layer);
        const QRectF square(0, 0, frame.width(), frame.width());
        paintMonoLayers(layerPainter, pipFitted(square), frame.width() / 78, foreground);
    }
    painter.drawImage(frame.topLeft(), layer);
}

// The square of `side` centred in `rect`.
QRectF centredSquare(const QRectF& rect, qreal side) {
    return {rect.center().x() - side / 2, rect.center().y() - side / 2, side, side};
}

}  // namespace

VevuLogo::VevuLogo(Style style, qreal size, QWidget* parent)
    : QWidget(parent), style_(style), side_(heldPipSide(size)) {
    hideFromAccessibility(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Rounds up so a fractional side fits; paintEvent() still draws the exact side, centred.
QSize VevuLogo::sizeHint() const { return {ceilToInt(side_), ceilToInt(side_)}; }

void VevuLogo::paint(QPainter& painter, const QRectF& frame, Style style, const QColor& foreground) {
    // Written as a negation so that NaN is rejected along with zero and negative widths. Mono
    // later divides by this width.
    if (!(frame.width() > 0) || !std::isfinite(frame.width())) return;
    painter.save();
    const qreal unit = frame.width() / 78;
    switch (style) {
        case Style::reverse: paintReverse(painter, pipFitted(frame), unit); break;
        case Style::primary: paintPrimary(painter, pipFitted(frame), unit); break;
        case Style::mono: paintMono(painter, frame, foreground); break;
    }
    painter.restore();
}

void VevuLogo::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paint(painter, centredSquare(rect(), side_), style_, palette().color(foregroundRole()));
}

VevuAppIcon::VevuAppIcon(qreal size, QWidget* parent) : QWidget(parent), side_(heldPipSide(size)) {
    setAccessibleName(QStringLiteral("Vevu"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VevuAppIcon::sizeHint() const { return {ceilToInt(side_), ceilToInt(side_)}; }

QRectF VevuAppIcon::logoFrame(const QRectF& frame) {
    const qreal side = frame.width();
    // An icon 100 wide at the origin gets a 78 square with its left edge at 11 and its top at 10,
    // one above centre.
    return centredSquare(frame, 0.78 * side).translated(0, -0.01 * side);
}

void VevuAppIcon::paint(QPainter& painter, const QRectF& frame) {
    if (!(frame.width() > 0) || !std::isfinite(frame.width())) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(frame, 0.225 * frame.width()), PipColors::forest);
    // The reverse style ignores the foreground argument; only mono reads it.
    VevuLogo::paint(painter, logoFrame(frame), VevuLogo::Style::reverse, PipColors::cream);
    painter.restore();
}

void VevuAppIcon::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paint(painter, centredSquare(rect(), side_));
}

}  // namespace vevu
