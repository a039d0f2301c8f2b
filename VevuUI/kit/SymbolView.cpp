/*
 * Paints one icon whose side follows a text style, either alone in a square or placed on a line of
 * text. The font is worked out anew for each measurement and each painting, and the placement
 * chosen at construction decides both the height asked for and where the icon is drawn.
 */
#include "kit/SymbolView.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"

namespace vevu {

SymbolView::SymbolView(QString icon, TextStyle style, ColorRole color, QWidget* parent, SymbolPlacement placement)
    : QWidget(parent), icon_(std::move(icon)), style_(style), color_(color), placement_(placement) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(*this);
}

void SymbolView::setColor(ColorRole color) {
    color_ = color;
    // The colour has no part in the size, so a repaint is enough and the layout is left alone.
    update();
}

QFont SymbolView::styleFont() const { return textStyleFont(style_, font()); }

qreal SymbolView::side() const { return iconSide(styleFont()); }

QSize SymbolView::sizeHint() const {
    const int whole = ceilToInt(side());
    if (placement_ == SymbolPlacement::onTextLine) return {whole, ceilToInt(QFontMetricsF(styleFont()).height())};
    return {whole, whole};
}

void SymbolView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const qreal length = side();
    QRectF square(QPointF((width() - length) / 2, (height() - length) / 2), QSizeF(length, length));
    if (placement_ == SymbolPlacement::onTextLine) {
        const QFont font = styleFont();
        const qreal lineHeight = QFontMetricsF(font).height();
        // The line is centred in the widget, not the icon; iconSquareOnLine then gives the icon's
        // square on that line.
        square = iconSquareOnLine(font, QPointF((width() - length) / 2, (height() - lineHeight) / 2));
    }
    drawIcon(painter, square, icon_, roleColor(color_, *this));
}

void SymbolView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace vevu
