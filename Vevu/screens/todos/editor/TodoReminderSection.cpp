#include "Vevu/screens/todos/editor/TodoReminderSection.hpp"

#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "Vevu/screens/todos/editor/TabStops.hpp"
#include "Vevu/screens/todos/editor/TodoSectionRules.hpp"
#include "Vevu/screens/todos/editor/TodoSectionWrites.hpp"
#include "forms/IconLabel.hpp"
#include "forms/SettlingDatePicker.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"
#include "planning/TodoMeta.hpp"

namespace vevu {

namespace {

constexpr int reminderRowSpacing = 8;
constexpr int reminderCardPadding = 14;
constexpr int reminderFooterGap = 6;

}  // namespace

TodoReminderSection::TodoReminderSection(AppModel& model, TodoScreenParts parts, QWidget* parent)
    : QWidget(parent),
      model_(model),
      parts_(std::move(parts)),
      switch_(new SwitchRow(new IconLabel(QStringLiteral("bell"), switchTitle, TextStyle::body), switchTitle, false,
                            [this](bool on) { flip(on); })),
      pickerHolder_(new QWidget),
      slot_(
          *pickerHolder_, atTitle, atAccessibleName, DateComponents::dateAndTime,
          [&model](const std::string& todoId, double date, SettlingDatePicker::SaveDone done) {
              // Captures the model and not this: the picker is a child widget that can save a pick
              // while being destroyed, and child widgets are destroyed after this class's own
              // members.
              TodoChange change;
              change.reminder = TodoChange::Reminder::move(std::trunc(date));
              sendTodoChange(model, todoId, std::move(change), std::move(done));
          },
          parts_.timers),
      footer_(new TextLabel(QString(), TextStyle::footnote, ColorRole::secondary)) {
    // slot_ adds its picker to this layout, so it must be in place before the first showTodo.
    auto* holder = new QVBoxLayout(pickerHolder_);
    holder->setContentsMargins(0, 0, 0, 0);

    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(reminderRowSpacing);
    rowColumn->addWidget(switch_);
    rowColumn->addWidget(pickerHolder_);
    auto* card = new VevuCard(reminderCardPadding);
    card->setContent(rows);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(reminderFooterGap);
    column->addWidget(card);
    column->addWidget(footer_);
}

void TodoReminderSection::showTodo(const Todo& todo, bool writable) {
    todo_ = todo;
    const CardMoment moment = parts_.clock();
    const std::optional<double> reminder = TodoMeta::activeReminder(todo);
    // Comes before every use of picker(), which is null until the first call here. Without a
    // reminder the picker is hidden but still needs a value, so it gets the current time.
    slot_.pointAt(todo.id, reminder.value_or(moment.now));

    switch_->setOn(reminder.has_value());
    switch_->setSwitchEnabled(writable);
    pickerHolder_->setVisible(reminder.has_value());
    if (reminder) picker()->setValue(*reminder);
    picker()->setEnabled(writable);

    const std::optional<std::string> footer =
        TodoSectionRules::reminderFooter(reminder, std::trunc(moment.now), moment.calendar);
    footer_->setText(QString::fromStdString(footer.value_or(std::string())));
    footer_->setVisible(footer.has_value());
}

void TodoReminderSection::flip(bool on) {
    if (!todo_) return;
    TodoChange change;
    // The clock is read at the flip, so an hour from now counts from the user's action and not
    // from the last redraw.
    change.reminder = on ? TodoChange::Reminder::at(TodoSectionRules::reminderWhenTurnedOn(*todo_, parts_.clock().now))
                         : TodoChange::Reminder::off();
    sendTodoChange(model_, todo_->id, std::move(change));
}

std::vector<QWidget*> TodoReminderSection::focusOrder() const {
    std::vector<QWidget*> order;
    addTabStops(*this, order);
    return order;
}

}  // namespace vevu
