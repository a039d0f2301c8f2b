/*
 * A button that paints itself from its font, padding and text. The size hints and paintEvent use
 * the same icon side, gap and font metrics, so at the hinted size the whole label fits; a change
 * to one needs the same change in the other. Setters ask for a new layout as well as a repaint,
 * and a click runs the stored action through callSoon.
 */
#include "kit/IconTextButton.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

IconTextButton::IconTextButton(QString icon, QString text, ColorRole color, std::function<void()> action,
                               QWidget* parent)
    : QAbstractButton(parent),
      icon_(std::move(icon)),
      text_(std::move(text)),
      color_(color),
      action_(std::move(action)) {
    // Preferred lets a layout squeeze the width down to minimumSizeHint, while the height stays at
    // the hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { callSoon(*this, action_); });
}

void IconTextButton::setLabel(const QString& text) {
    // Setting the same text again causes no layout, repaint or announcement.
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    // Needed besides updateGeometry(): a new text may leave the size as it was, and then no resize
    // would repaint it.
    update();
    // A name set by the owner doesn't change with the text, so there is nothing to announce.
    if (accessibleName().isEmpty()) announceNameChange(*this);
}

void IconTextButton::setPadding(QMargins padding) {
    padding_ = padding;
    updateGeometry();
    update();
}

QSize IconTextButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const qreal width = iconSide(font()) + iconGap + metrics.horizontalAdvance(text_);
    return {ceilToInt(width) + padding_.left() + padding_.right(),
            ceilToInt(metrics.height()) + padding_.top() + padding_.bottom()};
}

QSize IconTextButton::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    // Leaves out the gap and the text, so the symbol still fits when the label has no room.
    return {ceilToInt(iconSide(font())) + padding_.left() + padding_.right(),
            ceilToInt(metrics.height()) + padding_.top() + padding_.bottom()};
}

AccessibleFacts IconTextButton::accessibleFacts() const { return {QAccessible::Button, text_}; }

void IconTextButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).marginsRemoved(padding_.toMarginsF());
    const QFontMetricsF metrics(font());
    const qreal side = iconSide(font());
    QColor ink = roleColor(color_, *this);
    if (!isEnabled()) ink = withOpacity(ink, 0.4);
    if (isDown()) ink = withOpacity(ink, 0.6);

    // Centres the line in the padded area, then the symbol on the line: with an inner height of
    // 30, a line of 20 and a side of 16, the line starts 5 down and the symbol 7.
    const qreal lineTop = inner.top() + (inner.height() - metrics.height()) / 2;
    const QRectF iconRect(inner.left(), lineTop + (metrics.height() - side) / 2, side, side);
    // At the minimum width the space left after the gap is negative, so it is held at 0.
    const QRectF textRect(iconRect.right() + iconGap, lineTop,
                          std::max<qreal>(0, inner.right() - iconRect.right() - iconGap), metrics.height());
    // Right to left, the symbol leads from the right edge.
    drawIcon(painter, QStyle::visualRect(layoutDirection(), rect(), iconRect.toAlignedRect()), icon_, ink);
    painter.setFont(font());
    painter.setPen(ink);
    const QString shown = metrics.elidedText(text_, Qt::ElideRight, textRect.width());
    // Mirrored within the whole widget rather than the padded area, so the left padding moves to
    // the right edge along with the content.
    const QRect textArea = QStyle::visualRect(layoutDirection(), rect(), textRect.toAlignedRect());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
    if (hasFocus())
        strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
}

void IconTextButton::changeEvent(QEvent* event) {
    // Both size hints are computed from the font, so the parent layout has to ask for them again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QAbstractButton::changeEvent(event);
}

}  // namespace vevu
