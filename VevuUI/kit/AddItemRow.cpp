/*
 * Lays out a line edit behind a painted icon and turns Return into a call of the caller's action.
 * The icon is no widget: its room is the layout's left margin, which placeField() and both size
 * hints compute from the field's font. submit() runs the action first, then resets the field and
 * ends with the afterSubmission() hook.
 */
#include "kit/AddItemRow.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <string>
#include <utility>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

// Between the plus and the field.
constexpr qreal iconFieldSpacing = 12;

}  // namespace

AddItemRow::AddItemRow(const Look& look, AddAction add, QWidget* parent)
    : QWidget(parent), look_(look), add_(std::move(add)), field_(new QLineEdit) {
    field_->setPlaceholderText(look_.title);
    field_->setAccessibleName(look_.title);
    field_->setFrame(look_.framed);
    auto* row = new QHBoxLayout(this);
    // The field was made without a parent; adding it here makes it a child of the row, which then
    // owns it.
    row->addWidget(field_);
    placeField();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(field_, &QLineEdit::returnPressed, this, [this] { submit(); });
}

qreal AddItemRow::iconSideNow() const { return iconSide(field_->font()); }

// The field starts after the plus and the spacing.
void AddItemRow::placeField() { layout()->setContentsMargins(ceilToInt(iconSideNow() + iconFieldSpacing), 0, 0, 0); }

QSize AddItemRow::sizeHint() const {
    const QSize field = field_->sizeHint();
    // The same rounded sum as the margin in placeField(): a side of 16.5 gives 28.5, so 29 pixels
    // before the field.
    return {ceilToInt(iconSideNow() + iconFieldSpacing) + field.width(), field.height()};
}

QSize AddItemRow::minimumSizeHint() const {
    const QSize field = field_->minimumSizeHint();
    return {ceilToInt(iconSideNow() + iconFieldSpacing) + field.width(), field.height()};
}

void AddItemRow::submit() {
    const std::u16string trimmed = text::trim(field_->text().toStdU16String(), text::TrimSet::spacesAndLineEnds);
    if (trimmed.empty()) return;
    // The action may take the row away (deleteLater, or a caller that
    // deletes it outright); nothing of it is touched once it is gone.
    const QPointer<AddItemRow> alive(this);
    add_(QString::fromStdU16String(trimmed));
    if (!alive) return;
    // clear() does not emit textEdited, so AddSubItemField reports the empty text itself in
    // afterSubmission().
    field_->clear();
    field_->setFocus(Qt::OtherFocusReason);
    afterSubmission();
}

void AddItemRow::focusFromClick() { field_->setFocus(Qt::MouseFocusReason); }

void AddItemRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        focusFromClick();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AddItemRow::paintEvent(QPaintEvent* /*event*/) {
    const qreal side = iconSideNow();
    const QRectF area = contentsRect();
    // contentsRect() ignores the layout's margins, so the icon lands in the strip they reserve; a
    // side of 16 in a row 30 high starts at y 7.
    const QRectF square(area.left(), area.center().y() - side / 2, side, side);
    QPainter painter(this);
    drawIcon(painter, square, look_.icon, roleColor(look_.iconColor, *this));
}

void AddItemRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The icon's side follows the font, so margin and hint both change with it.
        placeField();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

}  // namespace vevu
