#include "Vevu/screens/todos/editor/TodoPickerSlot.hpp"

#include <QDateTimeEdit>
#include <QLayout>
#include <QWidget>

#include <utility>

#include "forms/SpinBoxName.hpp"

namespace vevu {

TodoPickerSlot::TodoPickerSlot(QWidget& holder, QString title, QString accessibleName, DateComponents components,
                               Save save, OneShotTimerFactory timers)
    : holder_(holder),
      title_(std::move(title)),
      accessibleName_(std::move(accessibleName)),
      components_(components),
      save_(std::move(save)),
      timers_(std::move(timers)) {}

void TodoPickerSlot::pointAt(const std::string& todoId, double value) {
    if (todoId_ == todoId) return;
    if (picker_ != nullptr && !picker_->picked() && !picker_->saving()) {
        // Nothing of the todo left is pending: the same picker serves the
        // new todo, showing its date.
        *key_ = todoId;
        picker_->setValue(value);
    } else {
        replace(todoId, value);
    }
    todoId_ = todoId;
}

void TodoPickerSlot::replace(const std::string& todoId, double value) {
    // Destroying the picker saves its pick through its own action, whose key
    // still names the todo it was picked for.
    delete picker_;
    key_ = std::make_shared<std::string>(todoId);
    picker_ = new SettlingDatePicker(
        title_, value, components_,
        [save = save_, key = key_](double date, SettlingDatePicker::SaveDone done) {
            save(*key, date, std::move(done));
        },
        timers_, &holder_);
    // Read with the section's name where the title alone is ambiguous.
    setSpinBoxAccessibleName(*picker_->findChild<QDateTimeEdit*>(), accessibleName_);
    holder_.layout()->addWidget(picker_);
}

}  // namespace vevu
