/*
 * Paints a symbol and wrapping text itself, and reports sizes to match. Measuring and painting
 * both go through textLayout(), so the wrap that heightForWidth() promises a layout is the wrap
 * that paintEvent() draws. Setters return early on an unchanged value. New text or a new font asks
 * for geometry and a repaint; a new symbol or colour only repaints.
 */
#include "forms/IconLabel.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/LabelLayout.hpp"
#include "kit/PixelRounding.hpp"

namespace vevu {

IconLabel::IconLabel(const QString& icon, const QString& text, TextStyle style, QWidget* parent)
    : QWidget(parent), icon_(icon), text_(text), style_(style) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

IconLabel::~IconLabel() = default;

void IconLabel::setIcon(const QString& icon, ColorRole color) {
    if (icon == icon_ && color == iconColor_) return;
    icon_ = icon;
    iconColor_ = color;
    // No new geometry: the symbol's room comes from the font, not from which symbol it is.
    update();
}

void IconLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    contentChanged();
    announceNameChange(*this);
}

void IconLabel::setTextColor(ColorRole color) {
    if (color == textColor_) return;
    textColor_ = color;
    update();
}

void IconLabel::setAccessibleValue(const QString& value) {
    if (value == accessibleValue_) return;
    accessibleValue_ = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

QFont IconLabel::textFont() const { return textStyleFont(style_, font()); }

qreal IconLabel::textIndent() const { return iconSide(textFont()) + iconTextGap; }

std::unique_ptr<LabelLayout> IconLabel::textLayout(qreal width) const {
    // Takes the whole inner width and removes the indent itself, so callers must not. A label
    // narrower than its indent gets 0, not a negative width.
    return std::make_unique<LabelLayout>(text_, textFont(), QList<QTextLayout::FormatRange>{}, std::nullopt,
                                         std::max<qreal>(width - textIndent(), 0), Qt::AlignLeading);
}

QSize IconLabel::sizeHint() const {
    // Without a width limit the text breaks only where it must. The height is at least one line,
    // so empty text still leaves room for the symbol.
    const auto natural = textLayout(unboundedWidth);
    const qreal lineHeight = QFontMetricsF(textFont()).height();
    return QSize(ceilToInt(textIndent() + natural->naturalWidth()), ceilToInt(std::max(natural->height(), lineHeight)))
        .grownBy(contentsMargins());
}

QSize IconLabel::minimumSizeHint() const {
    // The symbol and one character's room; the text wraps below that.
    const QFontMetricsF metrics(textFont());
    // Text narrower than an ellipsis lowers the minimum to its own width, which keeps the minimum
    // from exceeding the hint. The margins come off the hint here because they are added back
    // below.
    const int width = std::min(sizeHint().shrunkBy(contentsMargins()).width(),
                               ceilToInt(textIndent() + metrics.horizontalAdvance(ellipsisCharacter)));
    return QSize(width, ceilToInt(metrics.height())).grownBy(contentsMargins());
}

int IconLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // Margins come off before wrapping and go back on after: 100 wide with 8 on each side wraps
    // within 84, the symbol's indent included.
    const int inner = std::max(width - margins.left() - margins.right(), 0);
    const qreal lineHeight = QFontMetricsF(textFont()).height();
    return ceilToInt(std::max(textLayout(inner)->height(), lineHeight)) + margins.top() + margins.bottom();
}

AccessibleFacts IconLabel::accessibleFacts() const {
    AccessibleFacts facts{QAccessible::StaticText, text_};
    facts.value = accessibleValue_;
    return facts;
}

void IconLabel::paintEvent(QPaintEvent* /*event*/) {
    const QRectF area = contentsRect();
    const QFont font = textFont();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawIcon(painter, iconSquareOnLine(font, area.topLeft()), icon_, roleColor(iconColor_, *this));
    painter.setPen(roleColor(textColor_, *this));
    textLayout(area.width())->draw(painter, QPointF(area.left() + textIndent(), area.top()));
}

void IconLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) contentChanged();
    QWidget::changeEvent(event);
}

void IconLabel::contentChanged() {
    updateGeometry();
    update();
}

}  // namespace vevu
