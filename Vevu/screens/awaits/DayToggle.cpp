/*
 * Joins a switch and a day button into one editor for an optional date. The switch and the
 * calendar popover only report a wish through inputs_.change; the value shown changes when the
 * owner calls setValue, which updates both controls. No value means the switch is off, the day
 * button hidden and the popover closed.
 */
#include "Vevu/screens/awaits/DayToggle.hpp"

#include <QCalendarWidget>
#include <QDate>
#include <QPushButton>
#include <QSignalBlocker>

#include "Vevu/screens/awaits/DayAtHour.hpp"
#include "forms/IconLabel.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/Popover.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu {

namespace {

// The local date of an instant, when a QDate can hold it.
std::optional<QDate> localDate(double ms, const time::Calendar& calendar) {
    const std::optional<time::DateComponents> parts = calendar.components(ms);
    // The year counts within its era, so the same number in another era would give a wrong QDate.
    if (!parts || parts->era != 1) return std::nullopt;
    const QDate date(parts->year, parts->month, parts->day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

}  // namespace

// The argument is moved into inputs_ first, so the later initialisers read the member. Both
// controls belong to the parent widget, since this object is not a widget itself.
DayToggle::DayToggle(Inputs inputs, QWidget* parent, time::Calendar calendar)
    : QObject(parent),
      inputs_(std::move(inputs)),
      calendar_(std::move(calendar)),
      switch_(new SwitchRow(
          new IconLabel(inputs_.symbol, inputs_.title, TextStyle::body), inputs_.title, inputs_.value.has_value(),
          [this](bool on) {
              if (!inputs_.change) return;
              // Switching on proposes the default value as it stands, without moving it to the
              // hour; switching off reports no value.
              inputs_.change(on ? std::optional<double>(inputs_.defaultValue) : std::nullopt);
          },
          parent)),
      field_(new QPushButton(parent)) {
    field_->setAutoDefault(false);
    field_->setAccessibleName(inputs_.title + QStringLiteral(" day"));
    field_->setToolTip(QStringLiteral("Day"));
    connect(field_, &QPushButton::clicked, this, [this] { openCalendar(); });
    show();
}

DayToggle::~DayToggle() = default;

void DayToggle::setValue(std::optional<double> value) {
    inputs_.value = value;
    show();
}

void DayToggle::show() {
    switch_->setOn(inputs_.value.has_value());
    field_->setVisible(inputs_.value.has_value());
    if (!inputs_.value) {
        if (popover_ != nullptr) popover_->close();
        return;
    }
    field_->setText(QString::fromStdString(
        time::formatStyles(*inputs_.value, time::FormatStyle::mediumStyle, time::FormatStyle::none, calendar_)));
}

void DayToggle::openCalendar() {
    if (!inputs_.value) return;
    // The popover and its calendar are made at the first opening and reused; later openings only
    // set the date again.
    if (popover_ == nullptr) {
        popover_ = new Popover(field_);
        calendarWidget_ = new QCalendarWidget;
        calendarWidget_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendarWidget_->setAccessibleName(inputs_.title + QStringLiteral(" day"));
        popover_->setContent(calendarWidget_);
        connect(calendarWidget_, &QCalendarWidget::clicked, this, [this] { dayPicked(); });
        // Activated covers the Enter key, which clicked does not.
        connect(calendarWidget_, &QCalendarWidget::activated, this, [this] { dayPicked(); });
    }
    // A value that no QDate can hold leaves the calendar's selection as it was.
    if (const std::optional<QDate> date = localDate(*inputs_.value, calendar_)) {
        // Set before the calendar shows, so that it is not a pick.
        const QSignalBlocker quiet(calendarWidget_);
        calendarWidget_->setSelectedDate(*date);
        calendarWidget_->setCurrentPage(date->year(), date->month());
    }
    popover_->open(*field_);
}

// With an hour of 9, picking 14 March gives noon of that day first and then reports 14 March,
// 09:00:00. The popover closes even when nothing can be reported.
void DayToggle::dayPicked() {
    const QDate picked = calendarWidget_->selectedDate();
    popover_->close();
    // The picked day read in the calendar's zone at noon, which every day
    // has, then moved to the hour.
    const std::optional<double> noon = calendar_.date(picked.year(), picked.month(), picked.day(), 12);
    if (!noon || !inputs_.change) return;
    inputs_.change(dayAtHour(*noon, inputs_.hour, calendar_));
}

}  // namespace vevu
