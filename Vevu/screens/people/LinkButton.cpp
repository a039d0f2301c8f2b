/*
 * Draws its own text instead of handing it to QAbstractButton, so sizing, eliding and the focus
 * frame are worked out here. The size hints and paintEvent share one font and the same one-pixel
 * side margins, and have to change together.
 */
#include "Vevu/screens/people/LinkButton.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <utility>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"

namespace vevu {

LinkButton::LinkButton(const QString& text, TextStyle style, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), text_(text), style_(style), action_(std::move(action)) {
    setAccessibleName(text);
    setFont(textStyleFont(style_, font()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // With an empty action a click does nothing; otherwise the action runs after the click signal
    // has returned.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!action_) return;
        callSoon(*this, action_);
    });
}

QSize LinkButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The 2 extra pixels are paintEvent's side margins: text 40.3 wide gives 41 + 2 = 43, which
    // leaves 41 to draw in, so nothing is elided.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 2,
            static_cast<int>(std::ceil(metrics.height()))};
}

QSize LinkButton::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("…")))) + 2,
            static_cast<int>(std::ceil(metrics.height()))};
}

void LinkButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QColor ink = roleColor(ColorRole::link, *this);
    if (isDown()) ink = withOpacity(ink, 0.7);
    // Tested last, so disabled wins over pressed.
    if (!isEnabled()) ink = roleColor(ColorRole::tertiary, *this);
    painter.setPen(ink);
    painter.setFont(font());
    const QRectF area = QRectF(rect()).adjusted(1, 0, -1, 0);
    const QString shown = QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        // The half-pixel inset puts the 1-wide pen on whole pixels inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void LinkButton::changeEvent(QEvent* event) {
    // Without this the layout would keep sizes measured in the old font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) updateGeometry();
    QAbstractButton::changeEvent(event);
}

}  // namespace vevu
