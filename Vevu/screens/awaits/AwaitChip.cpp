/*
 * Paints a short text on a tinted capsule and sizes itself to that text. The state picks the
 * colours through lookOf, while the text and the font decide the size, which is cached in hint_.
 * An invalid hint_ means the size has to be measured again, so whatever changes the text or the
 * font must reset it and tell the layout.
 */
#include "Vevu/screens/awaits/AwaitChip.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

AwaitChip::AwaitChip(const QString& text, CheckOnState state, QWidget* parent)
    : QWidget(parent), text_(text), state_(state) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AwaitChip::show(const QString& text, CheckOnState state) {
    if (text == text_ && state == state_) return;
    // Compared before text_ is overwritten. A new state alone changes just the colours, so the
    // measured size stays and the layout is not disturbed.
    const bool resized = text != text_;
    text_ = text;
    state_ = state;
    if (resized) {
        hint_ = QSize();
        updateGeometry();
    }
    update();
}

AwaitChip::Look AwaitChip::lookOf(CheckOnState state) {
    switch (state) {
        case CheckOnState::overdue: return {ColorRole::red, ColorRole::red, 0.12};
        case CheckOnState::today: return {ColorRole::accentText, ColorRole::amber, 0.18};
        case CheckOnState::later:
        case CheckOnState::none: break;
    }
    return {ColorRole::secondary, ColorRole::secondary, 0.12};
}

QFont AwaitChip::chipFont() const {
    QFont font = textStyleFont(TextStyle::caption, this->font());
    font.setWeight(QFont::Medium);
    return font;
}

QSize AwaitChip::sizeHint() const {
    if (hint_.isValid()) return hint_;
    const QFontMetricsF metrics(chipFont());
    // Rounded up before the padding is added, so a fraction of a pixel never cuts the text: an
    // advance of 40.2 gives 41 + 2 * 8 = 57.
    hint_ = QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 2 * horizontalPadding,
                  static_cast<int>(std::ceil(metrics.height())) + 2 * verticalPadding);
    return hint_;
}

AccessibleFacts AwaitChip::accessibleFacts() const {
    AccessibleFacts facts;
    facts.role = QAccessible::StaticText;
    facts.name = text_;
    return facts;
}

void AwaitChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look = lookOf(state_);
    painter.fillPath(capsuleShape(QRectF(rect())), withOpacity(roleColor(look.fill, *this), look.fillOpacity));
    painter.setFont(chipFont());
    painter.setPen(roleColor(look.text, *this));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

void AwaitChip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The cached size was measured with the old font; without the reset sizeHint would go on
        // returning it.
        hint_ = QSize();
        updateGeometry();
    }
}

}  // namespace vevu
