#include "kit/SymbolView.hpp"

#include <QEvent>
#include <QPainter>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"

namespace vevu {

SymbolView::SymbolView(QString icon, TextStyle style, ColorRole color, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), style_(style), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(*this);
}

void SymbolView::setColor(ColorRole color) {
    color_ = color;
    update();
}

qreal SymbolView::side() const { return iconSide(textStyleFont(style_, font())); }

QSize SymbolView::sizeHint() const {
    const int whole = ceilToInt(side());
    return {whole, whole};
}

void SymbolView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const qreal length = side();
    const QRectF square(QPointF((width() - length) / 2, (height() - length) / 2), QSizeF(length, length));
    drawIcon(painter, square, icon_, roleColor(color_, *this));
}

void SymbolView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace vevu
