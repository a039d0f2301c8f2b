// A switch that turns an optional day on or off, and while it is on a date
// field showing that day. It has no container of its own: the caller lays
// the switch and the field out. It is controlled: switching on reports the
// default value exactly, switching off reports none, and a day picked in
// the field's calendar reports that day at the toggle's hour (dayAtHour);
// what shows changes only when the caller sets the value again.
//
//   auto* checkOn = new DayToggle({.title = "Check on", .symbol = "bell", .value = at, .hour = 8,
//                                  .defaultValue = in3Days, .change = [](auto value) { ... }}, this);
//   layout->addWidget(&checkOn->switchRow());
//   layout->addWidget(&checkOn->dateField());
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "platform/time/Calendar.hpp"

class QCalendarWidget;
class QPushButton;
class QWidget;

namespace vevu {

class Popover;
class SwitchRow;

class DayToggle : public QObject {
public:
    using Change = std::function<void(std::optional<double> value)>;

    struct Inputs {
        QString title;
        QString symbol;
        std::optional<double> value;  // ms since 1970; none is off
        int hour = 8;                 // the hour a picked day is reported at
        double defaultValue = 0;      // reported when switched on
        Change change;
    };

    // The switch and the field are children of `parent`.
    DayToggle(Inputs inputs, QWidget* parent, time::Calendar calendar = time::Calendar::current());
    ~DayToggle() override;
    DayToggle(const DayToggle&) = delete;
    DayToggle& operator=(const DayToggle&) = delete;

    void setValue(std::optional<double> value);
    void setDefaultValue(double value) { inputs_.defaultValue = value; }
    void setHour(int hour) { inputs_.hour = hour; }
    [[nodiscard]] const std::optional<double>& value() const { return inputs_.value; }

    [[nodiscard]] SwitchRow& switchRow() const { return *switch_; }
    [[nodiscard]] QPushButton& dateField() const { return *field_; }
    // The calendar of the field; null until first opened.
    [[nodiscard]] QCalendarWidget* calendarWidget() const { return calendarWidget_; }
    [[nodiscard]] Popover* popover() const { return popover_; }

    // What a click on the field does: shows the calendar on the value's day.
    void openCalendar();

private:
    void show();
    void dayPicked();

    Inputs inputs_;
    time::Calendar calendar_;
    SwitchRow* switch_;
    QPushButton* field_;
    Popover* popover_ = nullptr;
    QCalendarWidget* calendarWidget_ = nullptr;
};

}  // namespace vevu
