// The reminder section of the todo editor: the "Remind me" switch, the
// reminder's date and time in a settling picker, and a footer saying when
// the reminder comes or that its time has passed. Turning the switch on
// asks for the due when it is still ahead, else for an hour from now. The
// footer is worked out each time the section is shown, never on a timer.
// The picker belongs to one todo at a time (TodoPickerSlot): a pick still
// settling when the section shows another todo is saved to the todo it was
// picked on.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "Vevu/screens/todos/editor/TodoPickerSlot.hpp"

namespace vevu {

class SettlingDatePicker;
class SwitchRow;
class TextLabel;

class TodoReminderSection : public QWidget {
public:
    TodoReminderSection(AppModel& model, TodoScreenParts parts, QWidget* parent = nullptr);

    void showTodo(const Todo& todo, bool writable);

    [[nodiscard]] SwitchRow& reminderSwitch() const { return *switch_; }
    // Null before a todo was shown.
    [[nodiscard]] SettlingDatePicker* picker() const { return slot_.picker(); }
    [[nodiscard]] TextLabel& footer() const { return *footer_; }
    [[nodiscard]] const std::optional<std::string>& pickerTodoId() const { return slot_.todoId(); }

    [[nodiscard]] std::vector<QWidget*> focusOrder() const;

    inline static const QString switchTitle = QStringLiteral("Remind me");
    inline static const QString atTitle = QStringLiteral("At");
    // The picker as assistive technology reads it, with the section's name.
    inline static const QString atAccessibleName = QStringLiteral("Reminder time");

private:
    void flip(bool on);

    AppModel& model_;
    TodoScreenParts parts_;
    std::optional<Todo> todo_;

    SwitchRow* switch_;
    QWidget* pickerHolder_;
    TodoPickerSlot slot_;
    TextLabel* footer_;
};

}  // namespace vevu
