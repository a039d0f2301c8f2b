/*
 * Draws a person as a circle holding either a picture or a letter. The constructor bounds the side
 * and decodes the bytes once; painting then depends only on whether that image is null. The held
 * side drives the widget's size, the circle and the letter.
 */
#include "kit/PersonAvatar.hpp"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "kit/PersonInitial.hpp"
#include "kit/PixelRounding.hpp"

namespace vevu {

namespace {

// Infinity and not-a-number give 0, not the maximum: 5000 becomes 1024, but an infinite size
// becomes 0.
double heldSide(double size) {
    if (!std::isfinite(size) || size < 0) return 0;
    return std::min(size, PersonAvatar::maxSide);
}

// The picture in the bytes, or a null image. QImageReader refuses pictures
// beyond Qt's allocation limit instead of allocating them.
QImage decoded(const std::optional<QByteArray>& bytes) {
    if (!bytes || bytes->isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture, so a photo taken sideways is shown upright.
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace

PersonAvatar::PersonAvatar(QString name, const std::optional<QByteArray>& image, double size, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), side_(heldSide(size)), picture_(decoded(image)) {
    setFixedSize(sizeHint());
    hideFromAccessibility(*this);
}

QString PersonAvatar::letter() const { return personInitial(name_); }

// Side 40 gives 16.8 pixels; side 22 would give 9.24 and is raised to 10.
double PersonAvatar::letterSize(double side) { return std::max(side * letterScale, minimumLetterSize); }

QFont PersonAvatar::letterFont() const {
    QFont letterFont = font();
    setFontPixelSize(letterFont, letterSize(side_));
    letterFont.setWeight(QFont::DemiBold);
    return letterFont;
}

QSize PersonAvatar::sizeHint() const {
    // Rounded up so a fractional side is not cut off: 22.5 takes a 23-pixel widget, while the
    // circle stays 22.5 wide.
    const int whole = ceilToInt(side_);
    return {whole, whole};
}

void PersonAvatar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, side_, side_);
    QPainterPath circle;
    circle.addEllipse(square);
    painter.setClipPath(circle);
    if (showsPicture()) {
        // Scaled to fill: the picture's shorter side spans the circle, the
        // longer one is cut evenly on both ends.
        const QSizeF filled = QSizeF(picture_.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        // A 400 × 200 picture on side 40 becomes 80 × 40 and starts at x -20; the clip removes 20
        // on the left and right.
        const QRectF target(square.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
        painter.drawImage(target, picture_);
        return;
    }
    painter.fillPath(circle, roleColor(ColorRole::quaternaryFill, *this));
    painter.setFont(letterFont());
    painter.setPen(roleColor(ColorRole::primary, *this));
    painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, letter());
}

}  // namespace vevu
