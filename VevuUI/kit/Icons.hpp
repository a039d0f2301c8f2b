// The kit's icons: monochrome shapes drawn for the product (kit/icons/),
// each under the symbol name that screens and records use ("lock.fill",
// "waveform", "doc"). An icon is a mask tinted with the colour it is asked
// for; an unknown name draws nothing, so a name from data can never fail.
// Like every widget, these run on the main thread.
//
//   drawIcon(painter, iconSquareOnLine(font, {x, top}), QStringLiteral("bell"),
//            roleColor(ColorRole::secondary, *this));
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "kit/DevicePixels.hpp"

class QFont;
class QPainter;

namespace vevu {

// Whether the set holds an icon of that name (exact, case-sensitive).
[[nodiscard]] bool iconExists(const QString& name);

// Every icon name, sorted.
[[nodiscard]] QStringList iconNames();

// The largest icon drawn, in device pixels a side; a larger request draws
// nothing rather than allocate a picture that big.
inline constexpr int maxIconDevicePixels = maxPictureDevicePixels;

// The icon tinted with `color`, `side` device-independent pixels square at a
// device pixel ratio. Renders are cached by name, device size, colour and
// ratio. Null for an unknown name, an invalid colour, a side or ratio that is
// not a positive number, or a size beyond maxIconDevicePixels.
[[nodiscard]] QPixmap iconPixmap(const QString& name, qreal side, const QColor& color, qreal ratio);

// Draws the icon into a square of the painter's coordinates, rendered at the
// painter's device scale (a widget drawn into a picture at ratio 2 gets a
// sharp icon). Draws nothing where iconPixmap gives nothing.
void drawIcon(QPainter& painter, const QRectF& square, const QString& name, const QColor& color);

// Next to text, an icon takes a square whose side is the font's pixel size,
// centred on the line.
[[nodiscard]] qreal iconSide(const QFont& font);
// The square beside text in `font` on the line whose top-left corner is
// `lineTopLeft` (the line as tall as the font's height).
[[nodiscard]] QRectF iconSquareOnLine(const QFont& font, QPointF lineTopLeft);

// The gap between an icon and the text that follows it on one line.
inline constexpr qreal iconTextGap = 4;

}  // namespace vevu
