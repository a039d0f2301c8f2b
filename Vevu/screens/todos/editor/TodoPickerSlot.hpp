// The place of one settling date picker that belongs to one todo at a time.
// Pointed at another todo, an idle picker (nothing picked, no save on its
// way) is re-keyed: its saves go to the new todo from then on. A picker
// with a pick still settling or saving is replaced instead: destroyed, it
// saves that pick to the todo it was picked for, and the new todo gets a
// fresh picker that shows its own date.
//
// Main thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/OneShotTimer.hpp"
#include "forms/SettlingDatePicker.hpp"

class QWidget;

namespace vevu {

class TodoPickerSlot {
public:
    // Saves `date` for the todo of that id; `done` once the model answered.
    using Save = std::function<void(const std::string& todoId, double date, SettlingDatePicker::SaveDone done)>;

    TodoPickerSlot(QWidget& holder, QString title, QString accessibleName, DateComponents components, Save save,
                   OneShotTimerFactory timers);

    // Points the picker at the todo, showing `value`.
    void pointAt(const std::string& todoId, double value);

    // Null before the first todo.
    [[nodiscard]] SettlingDatePicker* picker() const { return picker_; }
    [[nodiscard]] const std::optional<std::string>& todoId() const { return todoId_; }

private:
    void replace(const std::string& todoId, double value);

    QWidget& holder_;
    QString title_;
    QString accessibleName_;
    DateComponents components_;
    Save save_;
    OneShotTimerFactory timers_;
    SettlingDatePicker* picker_ = nullptr;
    // The todo the current picker saves to; shared with its save action.
    std::shared_ptr<std::string> key_;
    std::optional<std::string> todoId_;
};

}  // namespace vevu
