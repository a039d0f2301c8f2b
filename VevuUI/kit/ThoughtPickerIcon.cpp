/*
 * Draws a picker's symbol and, for tags, a plus badge over its corner. The sizes follow from the
 * body text font: side gives the symbol's square, sizeHint adds the room the badge needs,
 * symbolRect centres that whole in the widget, and badgeRect and the painting build on it.
 */
#include "kit/ThoughtPickerIcon.hpp"

#include <QEvent>
#include <QPainter>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

ThoughtPickerIcon::ThoughtPickerIcon(ThoughtPickerKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (kind_ == ThoughtPickerKind::tag) hideFromAccessibility(*this);
}

QString ThoughtPickerIcon::symbol() const {
    return kind_ == ThoughtPickerKind::tag ? QStringLiteral("tag") : QStringLiteral("person.badge.plus");
}

qreal ThoughtPickerIcon::side() const { return iconSide(textStyleFont(TextStyle::body, font())); }

QSize ThoughtPickerIcon::sizeHint() const {
    // The badge stands out of the symbol's square; the widget holds both.
    const qreal extra = kind_ == ThoughtPickerKind::tag ? badgeOffset.x() : 0;
    const qreal below = kind_ == ThoughtPickerKind::tag ? badgeOffset.y() : 0;
    // Rounded up so the badge isn't cut: a tag with side 16.5 asks for 21 by 20, from 20.5 and
    // 19.5.
    return {ceilToInt(side() + extra), ceilToInt(side() + below)};
}

QRectF ThoughtPickerIcon::symbolRect() const {
    const QSize whole = sizeHint();
    const QPointF origin((width() - whole.width()) / 2.0, (height() - whole.height()) / 2.0);
    return {origin, QSizeF(side(), side())};
}

QRectF ThoughtPickerIcon::badgeRect() const {
    if (kind_ != ThoughtPickerKind::tag) return {};
    const QRectF symbolSquare = symbolRect();
    // In a 28 by 26 widget with side 16, the symbol starts at (4, 3.5), the corner is (24, 22.5)
    // and the badge starts at (16, 14.5).
    const QPointF corner = symbolSquare.bottomRight() + badgeOffset;
    return {corner - QPointF(badgeSide, badgeSide), QSizeF(badgeSide, badgeSide)};
}

void ThoughtPickerIcon::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = roleColor(ColorRole::secondary, *this);
    drawIcon(painter, symbolRect(), symbol(), ink);
    if (kind_ != ThoughtPickerKind::tag) return;
    // The plus is cut out of the filled disc; a disc in the background colour
    // beneath it makes the plus that colour.
    const QRectF badge = badgeRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(roleColor(ColorRole::windowBackground, *this));
    // One unit smaller on each side, so the background disc, 6 across, stays inside the badge's
    // rim.
    painter.drawEllipse(badge.adjusted(1, 1, -1, -1));
    drawIcon(painter, badge, QStringLiteral("plus.circle.fill"), ink);
}

void ThoughtPickerIcon::changeEvent(QEvent* event) {
    // side depends on the font, so the layout must ask for the size again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace vevu
