// The due section of the todo editor: the "Date" switch, the day, the
// "Time" switch, the time and the repeat rule. The switches and the repeat
// rows write at once; the day and the time through settling pickers, 0.6 s
// after the last change. It shows the todo as the model holds it and keeps
// nothing of its own but the pickers, which belong to one todo each: shown
// another todo, the section makes new ones, and a pick still settling is
// saved to the todo it was made on.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"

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
    [[nodiscard]] SettlingDatePicker* dayPicker() const { return dayPicker_; }
    [[nodiscard]] SettlingDatePicker* timePicker() const { return timePicker_; }
    [[nodiscard]] RepeatEditorRows& repeatRows() const { return *repeatRows_; }
    // The row shown for a rule the picker cannot show, and its value.
    [[nodiscard]] QWidget& readOnlyRepeatRow() const { return *readOnlyRow_; }
    [[nodiscard]] TextLabel& readOnlyRepeat() const { return *readOnlyValue_; }
    // The todo the pickers belong to.
    [[nodiscard]] const std::optional<std::string>& pickersTodoId() const { return pickersFor_; }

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
    // New pickers for the todo; the ones of the todo before go, saving a
    // pick still settling to that todo.
    void makePickers(const std::string& todoId, double dueAt);
    void send(TodoChange change);

    AppModel& model_;
    TodoScreenParts parts_;
    std::optional<Todo> todo_;
    std::optional<std::string> pickersFor_;

    SwitchRow* dateSwitch_;
    QWidget* dayRows_;
    QWidget* dayHolder_;
    SettlingDatePicker* dayPicker_ = nullptr;
    SwitchRow* timeSwitch_;
    QWidget* timeHolder_;
    SettlingDatePicker* timePicker_ = nullptr;
    RepeatEditorRows* repeatRows_;
    QWidget* readOnlyRow_;
    TextLabel* readOnlyValue_;
};

}  // namespace vevu
