#include "Vevu/screens/todos/TodoAddRow.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolView.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

constexpr int rowPadding = 12;

async::Task<> fileTodos(AppModel& model, QString text, QPointer<QLineEdit> field) {
    const std::optional<bool> added = co_await model.addTodos(text.toStdString());
    if (field.isNull()) co_return;
    if (!added.value_or(false)) field->setText(text);
    field->setFocus(Qt::OtherFocusReason);
}

}  // namespace

TodoAddField::TodoAddField(std::function<void()> submit, QWidget* parent)
    : QLineEdit(parent), submit_(std::move(submit)) {}

void TodoAddField::keyPressEvent(QKeyEvent* event) {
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
    setFocusProxy(field_);
}

void TodoAddRow::submit() {
    const QString text = field_->text();
    field_->clear();
    (void)async::spawn(model_.runtime(), fileTodos(model_, text, QPointer<QLineEdit>(field_)));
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
