// The due section of the todo editor: the "Date" switch, the day, the
// "Time" switch, the time and the repeat rule. The switches and the repeat
// rows write at once; the day and the time through settling pickers, 0.6 s
// after the last change. It shows the todo as the model holds it and keeps
// nothing of its own but the pickers, which belong to one todo at a time
// (TodoPickerSlot): a pick still settling when the section shows another
// todo is saved to the todo it was picked on.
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

class RepeatEditorRows;
class SettlingDatePicker;
class SwitchRow;
class TextLabel;

class TodoDueSection : public QWidget {
public:
    TodoDueSection(AppModel& model, TodoScreenParts parts, QWidget* parent = nullptr);

    // Shows the todo as the model holds it; `writable` while the vault is
    // open.
    void showTodo(const Todo& todo, bool writable);

    [[nodiscard]] SwitchRow& dateSwitch() const { return *dateSwitch_; }
    [[nodiscard]] SwitchRow& timeSwitch() const { return *timeSwitch_; }
    // Null before a todo with a due was shown.
    [[nodiscard]] SettlingDatePicker* dayPicker() const { return daySlot_.picker(); }
    [[nodiscard]] SettlingDatePicker* timePicker() const { return timeSlot_.picker(); }
    [[nodiscard]] RepeatEditorRows& repeatRows() const { return *repeatRows_; }
    // The row shown for a rule the picker cannot show, and its value.
    [[nodiscard]] QWidget& readOnlyRepeatRow() const { return *readOnlyRow_; }
    [[nodiscard]] TextLabel& readOnlyRepeat() const { return *readOnlyValue_; }
    // The todo the pickers belong to.
    [[nodiscard]] const std::optional<std::string>& pickersTodoId() const { return daySlot_.todoId(); }

    // The widgets Tab visits, in order.
    [[nodiscard]] std::vector<QWidget*> focusOrder() const;

    inline static const QString dateTitle = QStringLiteral("Date");
    inline static const QString dayTitle = QStringLiteral("Day");
    inline static const QString timeTitle = QStringLiteral("Time");
    inline static const QString atTitle = QStringLiteral("At");
    inline static const QString dayAccessibleName = QStringLiteral("Due day");
    inline static const QString atAccessibleName = QStringLiteral("Due time");

private:
    void flipDate(bool on);
    void flipTime(bool on);
    void send(TodoChange change);

    AppModel& model_;
    TodoScreenParts parts_;
    std::optional<Todo> todo_;

    SwitchRow* dateSwitch_;
    QWidget* dayRows_;
    QWidget* dayHolder_;
    TodoPickerSlot daySlot_;
    SwitchRow* timeSwitch_;
    QWidget* timeHolder_;
    TodoPickerSlot timeSlot_;
    RepeatEditorRows* repeatRows_;
    QWidget* readOnlyRow_;
    TextLabel* readOnlyValue_;
};

}  // namespace vevu
