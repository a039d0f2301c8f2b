/*
 * Moves an instant to a whole hour of its day; even when the calendar fails, 1500.7 comes back as
 * 1500.
 */
#include "Vevu/screens/awaits/DayAtHour.hpp"

#include <cmath>

namespace vevu {

namespace {

constexpr int fallbackHour = 8;

}  // namespace

double dayAtHour(double dateMs, int hour, const time::Calendar& calendar) {
    const int usable = hour >= 0 && hour <= 23 ? hour : fallbackHour;
    return std::trunc(calendar.settingTime(dateMs, usable, 0, 0).value_or(dateMs));
}

}  // namespace vevu
