#include "kit/AddSubItemField.hpp"

#include <QEvent>
#include <QLineEdit>

#include <utility>

namespace vevu {

AddSubItemField::AddSubItemField(const QString& text, bool focused, AddAction add, QWidget* parent)
    : AddItemRow({QStringLiteral("plus.circle.fill"), ColorRole::accent, QStringLiteral("Add a sub-item"), true},
                 std::move(add), parent),
      focused_(focused) {
    field().setText(text);
    field().installEventFilter(this);
    connect(&field(), &QLineEdit::textEdited, this, &AddSubItemField::textEdited);
}

void AddSubItemField::setText(const QString& text) {
    // The text already shown keeps its caret.
    if (field().text() != text) field().setText(text);
}

QString AddSubItemField::text() const { return field().text(); }

void AddSubItemField::setFocused(bool focused) {
    // Recorded first, so the focus event the set causes reports nothing.
    focused_ = focused;
    if (focused) {
        field().setFocus(Qt::OtherFocusReason);
    } else if (field().hasFocus()) {
        field().clearFocus();
    }
}

void AddSubItemField::showEvent(QShowEvent* event) {
    // A caller may ask for the focus before the field is on screen.
    if (focused_ && !field().hasFocus()) field().setFocus(Qt::OtherFocusReason);
    AddItemRow::showEvent(event);
}

void AddSubItemField::report(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    emit focusedChanged(focused);
}

bool AddSubItemField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &field()) {
        if (event->type() == QEvent::FocusIn) report(true);
        if (event->type() == QEvent::FocusOut) report(false);
    }
    return AddItemRow::eventFilter(watched, event);
}

void AddSubItemField::afterSubmission() {
    emit textEdited(QString());
    // The caller's focus state reads true after an addition, whatever it
    // held before.
    focused_ = true;
    emit focusedChanged(true);
}

}  // namespace vevu
