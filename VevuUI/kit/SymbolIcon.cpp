/*
 * Paints one icon at the size of a text style. The size hint and the painting both derive the font
 * afresh from the widget's current font, so nothing cached can go stale.
 */
#include "kit/SymbolIcon.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <utility>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"

namespace vevu {

SymbolIcon::SymbolIcon(QString symbol, TextStyle style, ColorRole color, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), style_(style), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(*this);
}

QFont SymbolIcon::styleFont() const { return textStyleFont(style_, font()); }

QSize SymbolIcon::sizeHint() const {
    const QFont font = styleFont();
    // Rounded up so that a fractional side or line height is not cut off at the edge.
    return {ceilToInt(iconSide(font)), ceilToInt(QFontMetricsF(font).height())};
}

void SymbolIcon::paintEvent(QPaintEvent* /*event*/) {
    const QFont font = styleFont();
    const qreal lineHeight = QFontMetricsF(font).height();
    const qreal side = iconSide(font);
    // Painting uses the unrounded lengths: a side of 13.2 in a width of 14 starts at 0.4.
    const QPointF lineTopLeft((width() - side) / 2, (height() - lineHeight) / 2);
    QPainter painter(this);
    drawIcon(painter, iconSquareOnLine(font, lineTopLeft), symbol_, roleColor(color_, *this));
}

void SymbolIcon::changeEvent(QEvent* event) {
    // The size hint depends on the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace vevu
