#include "Vevu/screens/todos/editor/TodoDueSection.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/screens/todos/editor/TabStops.hpp"
#include "Vevu/screens/todos/editor/TodoSectionRules.hpp"
#include "Vevu/screens/todos/editor/TodoSectionWrites.hpp"
#include "forms/IconLabel.hpp"
#include "forms/RepeatEditorRows.hpp"
#include "forms/SettlingDatePicker.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"
#include "planning/RepeatRule.hpp"
#include "planning/TodoMeta.hpp"

namespace vevu {

namespace {

constexpr int dueRowSpacing = 8;
constexpr int dueCardPadding = 14;

QVBoxLayout* dueColumn(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(dueRowSpacing);
    return layout;
}

SwitchRow* dueSwitch(const QString& icon, const QString& title, SwitchRow::Flipped flipped) {
    return new SwitchRow(new IconLabel(icon, title, TextStyle::body), title, false, std::move(flipped));
}

// A picker's save: the change of the due for the todo it belongs to.
TodoPickerSlot::Save dueSave(AppModel& model, TodoChange::Due (*due)(double)) {
    return [&model, due](const std::string& todoId, double date, SettlingDatePicker::SaveDone done) {
        TodoChange change;
        change.due = due(date);
        sendTodoChange(model, todoId, std::move(change), std::move(done));
    };
}

}  // namespace

// The holders and parts_ are declared ahead of the slots in the class, and must stay so: members
// are initialised in that order, and the slots use *dayHolder_, *timeHolder_ and parts_.timers.
// The widgets made here without a parent get one when the layouts and the card take them in.
TodoDueSection::TodoDueSection(AppModel& model, TodoScreenParts parts, QWidget* parent)
    : QWidget(parent),
      model_(model),
      parts_(std::move(parts)),
      dateSwitch_(dueSwitch(QStringLiteral("calendar"), dateTitle, [this](bool on) { flipDate(on); })),
      dayRows_(new QWidget),
      dayHolder_(new QWidget),
      daySlot_(*dayHolder_, dayTitle, dayAccessibleName, DateComponents::date, dueSave(model, &TodoChange::Due::day),
               parts_.timers),
      timeSwitch_(dueSwitch(QStringLiteral("clock"), timeTitle, [this](bool on) { flipTime(on); })),
      timeHolder_(new QWidget),
      timeSlot_(*timeHolder_, atTitle, atAccessibleName, DateComponents::hourAndMinute,
                dueSave(model, &TodoChange::Due::time), parts_.timers),
      repeatRows_(new RepeatEditorRows(RepeatRule::legacy(TodoRecurrence::none), std::nullopt,
                                       [this](const RepeatRule& rule) {
                                           TodoChange change;
                                           change.repeatRule = rule;
                                           send(std::move(change));
                                       })),
      readOnlyRow_(new QWidget),
      readOnlyValue_(new TextLabel(QString(), TextStyle::body, ColorRole::secondary)) {
    dueColumn(dayHolder_);
    dueColumn(timeHolder_);

    auto* readOnly = new QHBoxLayout(readOnlyRow_);
    readOnly->setContentsMargins(0, 0, 0, 0);
    readOnly->addWidget(new TextLabel(QStringLiteral("Repeat"), TextStyle::body), 1);
    readOnly->addWidget(readOnlyValue_);

    // What depends on a due sits in this one widget, so showTodo hides it all with a single call.
    QVBoxLayout* dayColumn = dueColumn(dayRows_);
    dayColumn->addWidget(dayHolder_);
    dayColumn->addWidget(timeSwitch_);
    dayColumn->addWidget(timeHolder_);
    dayColumn->addWidget(repeatRows_);
    dayColumn->addWidget(readOnlyRow_);

    auto* rows = new QWidget;
    QVBoxLayout* rowColumn = dueColumn(rows);
    rowColumn->addWidget(dateSwitch_);
    rowColumn->addWidget(dayRows_);
    auto* card = new VevuCard(dueCardPadding);
    card->setContent(rows);
    dueColumn(this)->addWidget(card);
}

void TodoDueSection::showTodo(const Todo& todo, bool writable) {
    todo_ = todo;
    // Pointed at the todo even while it has no due, so nothing of another
    // todo's remains in them.
    const double shown = todo.dueAt.value_or(parts_.clock().now);
    daySlot_.pointAt(todo.id, shown);
    timeSlot_.pointAt(todo.id, shown);

    const bool hasDue = todo.dueAt.has_value();
    // A due is timed unless dateOnly is true. With dateOnly true the Time switch is off and the
    // time picker is hidden, but the day still shows.
    const bool timed = hasDue && todo.dateOnly != true;
    dateSwitch_->setOn(hasDue);
    dateSwitch_->setSwitchEnabled(writable);
    dayRows_->setVisible(hasDue);
    if (!hasDue) return;

    dayPicker()->setValue(*todo.dueAt);
    dayPicker()->setEnabled(writable);
    timeSwitch_->setOn(timed);
    // A stored time the time layer cannot read is never written back by a
    // switch; only a pick replaces it.
    timeSwitch_->setSwitchEnabled(writable && TodoSectionRules::usableTime(todo.dueAt));
    timeHolder_->setVisible(timed);
    timePicker()->setValue(*todo.dueAt);
    timePicker()->setEnabled(writable);

    const std::optional<std::string>& weekStart = model_.remoteSnapshot.get().settings.weekStart;
    const RepeatRule rule = RepeatRule::of(todo);
    // A rule without a choice can't be shown by the repeat rows, so its text appears in the
    // read-only row. Exactly one of the two is visible.
    const bool editable = rule.choice().has_value();
    repeatRows_->setVisible(editable);
    readOnlyRow_->setVisible(!editable);
    if (editable) {
        repeatRows_->setWeekStart(weekStart);
        if (!(repeatRows_->rule() == rule)) repeatRows_->setRule(rule);
        repeatRows_->setEnabled(writable);
    } else {
        readOnlyValue_->setText(QString::fromStdString(TodoSectionRules::readOnlyRepeat(todo, weekStart)));
    }
}

// Switching on makes a whole-day due: today at the default reminder hour, with the date-only flag
// true, so Time starts off. Switching off clears the due.
void TodoDueSection::flipDate(bool on) {
    if (!todo_) return;
    TodoChange change;
    if (on) {
        // Read once, so the time and the calendar belong to the same moment.
        const CardMoment moment = parts_.clock();
        const std::optional<std::int64_t> hour = model_.remoteSnapshot.get().settings.defaultReminderHour;
        change.due = TodoChange::Due::at(TodoMeta::todayAtDefaultHour(hour, moment.now, moment.calendar), true);
    } else {
        change.due = TodoChange::Due::clear();
    }
    send(std::move(change));
}

// Sends the stored due back with only the flag turned: on gives date-only false, off gives true.
// The instant itself isn't altered, so a due at 9:05 is still sent as 9:05 when Time goes off. The
// guard matches the condition that enables the switch in showTodo.
void TodoDueSection::flipTime(bool on) {
    if (!todo_ || !TodoSectionRules::usableTime(todo_->dueAt)) return;
    TodoChange change;
    change.due = TodoChange::Due::at(*todo_->dueAt, !on);
    send(std::move(change));
}

void TodoDueSection::send(TodoChange change) {
    if (!todo_) return;
    sendTodoChange(model_, todo_->id, std::move(change));
}

// Collected anew on each call, because the pickers may come into being after the section was
// built.
std::vector<QWidget*> TodoDueSection::focusOrder() const {
    std::vector<QWidget*> order;
    addTabStops(*this, order);
    return order;
}

}  // namespace vevu
