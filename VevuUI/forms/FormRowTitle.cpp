/*
 * Draws a symbol beside a label's text by keeping a left margin free and painting into it after
 * the label has painted itself.
 */
#include "forms/FormRowTitle.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"

namespace vevu {

FormRowTitle::FormRowTitle(const QString& symbol, const QString& text, QWidget& control, QWidget* parent)
    : QLabel(parent), symbol_(symbol) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setBuddy(&control);
    reserveSymbolRoom();
}

// The room depends on the font, so it is measured again on a font change. Rounding up keeps the
// text clear of a fractional icon width.
void FormRowTitle::reserveSymbolRoom() {
    // The symbol is painted in the left margin, before the text.
    const int room = symbol_.isEmpty() ? 0 : ceilToInt(iconSide(font()) + iconTextGap);
    setContentsMargins(room, 0, 0, 0);
}

void FormRowTitle::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (symbol_.isEmpty()) return;
    // Centres one text line: a height of 30 and a line of 18 start it at 6.
    const qreal lineHeight = QFontMetricsF(font()).height();
    QPainter painter(this);
    drawIcon(painter, iconSquareOnLine(font(), QPointF(0, (height() - lineHeight) / 2)), symbol_,
             roleColor(ColorRole::primary, *this));
}

void FormRowTitle::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) reserveSymbolRoom();
    QLabel::changeEvent(event);
}

}  // namespace vevu
