/*
 * Paints and measures a picker row as a single button with its icon as a child widget. The on and
 * typed flags are fixed at construction and decide the lock, the background, the check mark and
 * the label's room. Geometry is worked out left to right and mirrored at the end for right-to-left
 * layouts. The size hints, the painting and the icon placement share the same helpers, so they
 * have to change together.
 */
#include "kit/PickerRow.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

const QString PickerRow::typedNote = QStringLiteral("Typed in the text. Delete it there to take it off.");

PickerRow::PickerRow(QString label, bool on, bool typed, QWidget* icon, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent),
      label_(std::move(label)),
      on_(on),
      typed_(typed),
      icon_(icon),
      action_(std::move(action)) {
    icon_->setParent(this);
    // Lets clicks on the icon fall through to the row, which is the button.
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Both flags are needed: an item that is typed but not on stays clickable. A disabled button
    // emits no clicked signal, so the action of a locked row cannot run from here.
    const bool locked = on_ && typed_;
    setEnabled(!locked);
    setPlainToolTip(*this, locked ? typedNote : QString());
    setAccessibleDescription(locked ? typedNote : QString());
    connect(this, &QAbstractButton::clicked, this, [this] { callSoon(*this, action_); });
}

QFont PickerRow::labelFont() const { return textStyleFont(TextStyle::body, font()); }

qreal PickerRow::checkmarkSide() const { return iconSide(textStyleFont(TextStyle::footnote, font())); }

// Takes the larger of hint and minimum in each direction, so an icon with a fixed size is not
// squeezed by a smaller hint.
QSizeF PickerRow::iconSize() const { return icon_->sizeHint().expandedTo(icon_->minimumSize()); }

QRectF PickerRow::iconRect() const {
    const QSizeF hint = iconSize();
    return {QPointF(horizontalPadding, (height() - hint.height()) / 2), hint};
}

QRectF PickerRow::checkmarkRect() const {
    const qreal side = checkmarkSide();
    // In a row 200 wide with a side of 12 the mark starts at x 180; mirrored for right-to-left it
    // starts at x 8.
    const QRectF leading(QPointF(width() - horizontalPadding - side, (height() - side) / 2), QSizeF(side, side));
    return QStyle::visualRect(layoutDirection(), rect(), leading.toAlignedRect());
}

QSize PickerRow::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    const QSizeF icon = iconSize();
    // Room for the check mark is counted even when the row is off, so the hint does not depend on
    // that state. Icon 22, label 100 and mark 12 give 16 + 22 + 8 + 100 + 8 + 12 = 166.
    const qreal width =
        2 * horizontalPadding + icon.width() + spacing + metrics.horizontalAdvance(label_) + spacing + checkmarkSide();
    const qreal height = std::max({icon.height(), metrics.height(), checkmarkSide()}) + 2 * verticalPadding;
    return {ceilToInt(width), ceilToInt(height)};
}

QSize PickerRow::minimumSizeHint() const {
    const QSize hint = sizeHint();
    const QSizeF icon = iconSize();
    // Leaves out the label, which is elided when space is short: the same row can shrink to 16 +
    // 22 + 8 + 12 = 58.
    return {ceilToInt(2 * horizontalPadding + icon.width() + spacing + checkmarkSide()), hint.height()};
}

AccessibleFacts PickerRow::accessibleFacts() const {
    AccessibleFacts facts{QAccessible::Button, label_, on_, on_};
    // This flag is the row's own and hides the one of QAbstractButton, which stays off, so a click
    // never toggles the button by itself.
    if (checkable_) {
        facts.role = QAccessible::CheckBox;
        facts.checkable = true;
        facts.checked = on_;
    }
    return facts;
}

void PickerRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (on_) painter.fillPath(roundedShape(rect(), cornerRadius), roleColor(ColorRole::quaternary, *this));

    const QRectF icon = iconRect();
    const qreal textLeft = icon.right() + spacing;
    // An off row lends the mark's space to the label: at width 200 with a mark of 12 the text ends
    // at 192, or at 172 when on.
    const qreal textRight = width() - horizontalPadding - (on_ ? checkmarkSide() + spacing : 0);
    const QFontMetricsF metrics(labelFont());
    const QRectF textRect(textLeft, (height() - metrics.height()) / 2, std::max<qreal>(0, textRight - textLeft),
                          metrics.height());
    QColor ink = roleColor(ColorRole::primary, *this);
    if (!isEnabled()) ink = roleColor(ColorRole::secondary, *this);
    painter.setFont(labelFont());
    painter.setPen(ink);
    const QRect shownText = QStyle::visualRect(layoutDirection(), rect(), textRect.toAlignedRect());
    painter.drawText(shownText, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                     metrics.elidedText(label_, Qt::ElideRight, textRect.width()));

    if (on_) drawIcon(painter, checkmarkRect(), QStringLiteral("checkmark"), roleColor(ColorRole::secondary, *this));
    if (hasFocus())
        strokeBorder(painter, rect(), cornerRadius, VevuMetrics::focusRingWidth, palette().color(QPalette::Highlight));
}

void PickerRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    icon_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), iconRect().toAlignedRect()));
}

void PickerRow::changeEvent(QEvent* event) {
    // The size hints depend on the font, so the layout has to ask for them again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    // A change of direction need not resize the row, so the icon is moved here; text and check
    // mark are mirrored at each paint.
    if (event->type() == QEvent::LayoutDirectionChange) {
        icon_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), iconRect().toAlignedRect()));
    }
    QAbstractButton::changeEvent(event);
}

}  // namespace vevu
