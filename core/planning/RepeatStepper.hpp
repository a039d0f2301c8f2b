// One step of a repeat rule, with the day arithmetic it is made of. Every
// step lands on noon (12:00:00) of its day in the calendar's zone, so clock
// changes around midnight never move it to another day; the caller restores
// the todo's own time of day.
//
// Every operation answers none when the calendar cannot produce the date it
// needs (an input or result too far from 1970, a year before 1): the
// schedule then has no next due time rather than a made-up one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "planning/RepeatRule.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::RepeatSchedule {

class Stepper {
public:
    // Weeks are counted from the calendar's first weekday.
    explicit Stepper(time::Calendar calendar);

    [[nodiscard]] const time::Calendar& calendar() const noexcept { return calendar_; }
    // The first day of the week as a day number (0 Sunday ... 6 Saturday).
    [[nodiscard]] int firstWeekday() const noexcept { return firstWeekday_; }

    // The date whole calendar days after `ms`, keeping its wall-clock time.
    [[nodiscard]] std::optional<double> addingDays(std::int64_t days, double ms) const;
    // 12:00:00 of the day of `ms`.
    [[nodiscard]] std::optional<double> noon(double ms) const;
    // Noon of the day `day - 1` days after the first of the month `month - 1`
    // months after January of `year`. Nothing is clamped: day 31 of a 30-day
    // month is the 1st of the next, month 14 is February of the next year.
    [[nodiscard]] std::optional<double> date(int year, int month, int day) const;
    // The same day number `months` months on, unclamped (see date):
    // January 31 plus one month is March 3 in a common year.
    [[nodiscard]] std::optional<double> addingMonths(int months, double ms) const;
    // The start of the first day of the week of `ms`.
    [[nodiscard]] std::optional<double> startOfWeek(double ms) const;

    // Noon of the first day within two weeks after the day of `after` whose
    // day number is listed; the next day when none is listed.
    [[nodiscard]] std::optional<double> nextWeekday(const std::vector<int>& days, double after) const;
    // Noon of the first day after `after` that lies a multiple of `every`
    // days on from the anchor's day (days before it are skipped); `every`
    // days on when none does within every + 2 days.
    [[nodiscard]] std::optional<double> nextDay(int every, double after, double anchor) const;
    // The anchor's day of the month in the month of `t`, when that is later
    // than `t`; otherwise `t`.
    [[nodiscard]] std::optional<double> anchoredDay(double t, double anchor) const;
    // Noon of the first listed weekday after `after` in a week that lies a
    // multiple of `every` weeks on from the anchor's week.
    [[nodiscard]] std::optional<double> nextAnchoredWeekday(int every, const std::vector<int>& days, double after,
                                                            double anchor) const;

    // One step of the rule's kind from `from`.
    [[nodiscard]] std::optional<double> next(const RepeatRule::Kind& kind, double from, double anchor) const;

private:
    time::Calendar calendar_;
    int firstWeekday_;
};

}  // namespace vevu::RepeatSchedule
