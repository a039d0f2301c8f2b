/*
 * Draws a bordered card holding a plus sign and a one-line field, and hands the typed text to the
 * model. A Return press runs from the field's key handler through the stored callback to the row's
 * submit, which empties the field, starts the model's task and leaves a callback to deal with the
 * answer.
 */
#include "Vevu/screens/todos/TodoAddRow.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include "Vevu/screens/common/ModelAction.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolView.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

constexpr int rowPadding = 12;

}  // namespace

TodoAddField::TodoAddField(std::function<void()> submit, QWidget* parent)
    : QLineEdit(parent), submit_(std::move(submit)) {}

void TodoAddField::keyPressEvent(QKeyEvent* event) {
    // Handled here and accepted without the base class, so the press goes no further up the
    // parents and returnPressed isn't emitted.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        submit_();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TodoAddRow::TodoAddRow(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), field_(new TodoAddField([this] { submit(); }, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    row->setSpacing(10);
    auto* plus = new SymbolView(QStringLiteral("plus.circle.fill"), TextStyle::title3, ColorRole::accent, this);
    hideFromAccessibility(*plus);
    field_->setFrame(false);
    field_->setPlaceholderText(placeholder);
    field_->setAccessibleName(fieldName);
    row->addWidget(plus);
    row->addWidget(field_, 1);
    // Focus given to the row lands in the field.
    setFocusProxy(field_);
}

void TodoAddRow::submit() {
    // Copied before the clear, because both the task and the callback need the text afterwards.
    const QString text = field_->text();
    field_->clear();
    // A text that was not filed comes back whole, over whatever was typed
    // meanwhile.
    startModelAction(*field_, model_, model_.addTodos(text.toStdString()),
                     [field = field_, text](std::optional<bool> added) {
                         // An empty answer counts as not filed, just like false.
                         if (!added.value_or(false)) field->setText(text);
                         field->setFocus(Qt::OtherFocusReason);
                     });
    field_->setFocus(Qt::OtherFocusReason);
}

void TodoAddRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    painter.fillPath(roundedShape(frame, VevuMetrics::cardRadius), roleColor(ColorRole::surface, *this));
    strokeBorder(painter, frame, VevuMetrics::cardRadius, 1, withOpacity(roleColor(ColorRole::primary, *this), 0.08));
}

}  // namespace vevu
