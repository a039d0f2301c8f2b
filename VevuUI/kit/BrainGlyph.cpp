/*
 * Paints the brain symbol, as a widget of its own or through paintBrainGlyph() into another view's
 * square; both take the colour from the given widget's appearance.
 */
#include "kit/BrainGlyph.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"

namespace vevu {

BrainGlyph::BrainGlyph(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(*this);
}

// Rounded up so that a fractional symbol side is not clipped.
QSize BrainGlyph::sizeHint() const { return {ceilToInt(iconSide(font())), ceilToInt(QFontMetricsF(font()).height())}; }

void BrainGlyph::paintEvent(QPaintEvent* /*event*/) {
    const qreal side = iconSide(font());
    QRectF square(0, 0, side, side);
    // Centred because the widget's whole-pixel size can exceed the symbol's side.
    square.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    paintBrainGlyph(painter, square, *this);
}

void BrainGlyph::changeEvent(QEvent* event) {
    // Size hint and drawing both derive from the font.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void paintBrainGlyph(QPainter& painter, const QRectF& square, const QWidget& widget) {
    drawIcon(painter, square, QStringLiteral("brain"), roleColor(ColorRole::forest, widget));
}

}  // namespace vevu
