// Where await check-on times fall: whole calendar days after now, at the
// user's reminder hour.
#include <cmath>

#include "planning/Awaits.hpp"

namespace vevu::Awaits {

namespace {

// Stands in for an hour outside 0 to 23.
constexpr int fallbackHour = 8;
constexpr double msPerDay = 86'400'000.0;

}  // namespace

double addingDays(std::int64_t days, double ms, const time::Calendar& calendar) {
    // If the calendar cannot do the step, the time comes back unchanged.
    return calendar.addingDays(days, ms).value_or(ms);
}

double atHour(int hour, double ms, const time::Calendar& calendar) {
    // Hour 0 is valid and means midnight; 24 or -1 becomes 8.
    const int usable = hour >= 0 && hour <= 23 ? hour : fallbackHour;
    const double dayStart = calendar.startOfDay(ms).value_or(ms);
    return std::trunc(calendar.settingTime(dayStart, usable, 0, 0).value_or(dayStart));
}

double startOfNextDay(double ms, const time::Calendar& calendar) {
    const double dayStart = calendar.startOfDay(ms).value_or(ms);
    // Steps one calendar day from midnight, so a day of 23 or 25 hours still ends at the right
    // moment. The fixed length is used only when the calendar gives no answer.
    return calendar.addingDays(1, dayStart).value_or(dayStart + msPerDay);
}

// Day numbers rather than a division of the milliseconds between the two
// midnights: days of 23 or 25 hours count as one all the same.
std::int64_t daysBetween(double from, double to, const time::Calendar& calendar) {
    const std::optional<std::int64_t> days = calendar.daysBetween(from, to);
    // A target on the same day, an earlier one or a failed count all give 0, so the result is
    // never negative.
    return days && *days > 0 ? *days : 0;
}

AwaitCheckOnDefault checkOnDefault(const std::optional<SnapshotSettings>& settings) {
    if (!settings || !settings->awaitCheckOnDefault) return AwaitCheckOnDefault::threeDays;
    const std::string& choice = *settings->awaitCheckOnDefault;
    if (choice == rawValue(AwaitCheckOnDefault::oneWeek)) return AwaitCheckOnDefault::oneWeek;
    // "none" needs its own test, since any text not recognised here falls through to three days.
    if (choice == rawValue(AwaitCheckOnDefault::none)) return AwaitCheckOnDefault::none;
    return AwaitCheckOnDefault::threeDays;
}

std::optional<double> defaultCheckOnAt(const std::optional<SnapshotSettings>& settings, double now, int hour,
                                       const time::Calendar& calendar) {
    const std::optional<std::int64_t> count = days(checkOnDefault(settings));
    if (!count) return std::nullopt;
    return checkOnAfterDays(*count, now, hour, calendar);
}

double checkOnAfterDays(std::int64_t days, double now, int hour, const time::Calendar& calendar) {
    // The days are added first and the hour set afterwards, so the time of day in now drops out.
    // With now on Monday at 22:15, 3 days and hour 9, the result is Thursday at 9:00.
    return atHour(hour, addingDays(days, now, calendar), calendar);
}

double checkAgainAt(CheckAgainChoice choice, double now, int hour, const time::Calendar& calendar) {
    return checkOnAfterDays(days(choice), now, hour, calendar);
}

}  // namespace vevu::Awaits
