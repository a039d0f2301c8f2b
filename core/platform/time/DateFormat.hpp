#pragma once

#include <string>
#include <string_view>

#include "platform/time/Calendar.hpp"

namespace vevu::time {

// How much of a date or a time a style shows, as the locale writes it.
// For en_US: date short "12/16/25", medium "Dec 16, 2025", long
// "December 16, 2025", full "Tuesday, December 16, 2025"; time short
// "9:05 PM", medium "9:05:30 PM". `none` leaves that half out.
enum class FormatStyle { none, shortStyle, mediumStyle, longStyle, fullStyle };

// Formatting of instants (milliseconds since 1970) for people to read, always
// in the Gregorian calendar. Each function takes the locale id ("en_US",
// "de-DE", ...) and the zone id, or a Calendar, whose locale and zone are
// used. An unknown zone formats as GMT; an unreadable locale, an instant that
// is not finite or lies outside [kEarliestMs, kLatestMs] give "".
//
// Formatters are cached per thread and per (locale, zone, style or
// skeleton), so calling these for every row of a list is cheap. Results may
// hold non-ASCII spaces where the locale wants them (ICU 72 puts U+202F
// before "AM"/"PM").
// The locale's pattern for a skeleton of fields, e.g. "MMMd" gives "MMM d"
// for en_US and "d. MMM" for de_DE.
[[nodiscard]] std::string patternForSkeleton(std::string_view skeleton, std::string_view localeId);

// The instant written with the locale's pattern for the skeleton ("MMMd":
// "Dec 16" in en_US, "16. Dez." in de_DE; "EEEMMMd": "Tue, Dec 16").
[[nodiscard]] std::string formatSkeleton(double ms, std::string_view skeleton, std::string_view localeId,
                                         std::string_view zoneId);
[[nodiscard]] std::string formatSkeleton(double ms, std::string_view skeleton, const Calendar& calendar);

// The instant in the locale's date and time styles; "" when both are none.
[[nodiscard]] std::string formatStyles(double ms, FormatStyle dateStyle, FormatStyle timeStyle,
                                       std::string_view localeId, std::string_view zoneId);
[[nodiscard]] std::string formatStyles(double ms, FormatStyle dateStyle, FormatStyle timeStyle,
                                       const Calendar& calendar);

// Shorthands: the long date without a time ("December 16, 2025") and the
// short time without a date ("9:05 PM").
[[nodiscard]] std::string longDate(double ms, std::string_view localeId, std::string_view zoneId);
[[nodiscard]] std::string longDate(double ms, const Calendar& calendar);
[[nodiscard]] std::string shortTime(double ms, std::string_view localeId, std::string_view zoneId);
[[nodiscard]] std::string shortTime(double ms, const Calendar& calendar);

// A range written once with the fields of the skeleton, sharing what both
// ends have in common ("jm": "9:00 – 10:30 AM" in en_US). "" when either end
// is unusable.
[[nodiscard]] std::string formatInterval(double fromMs, double toMs, std::string_view skeleton,
                                         std::string_view localeId, std::string_view zoneId);
[[nodiscard]] std::string formatInterval(double fromMs, double toMs, std::string_view skeleton,
                                         const Calendar& calendar);

}  // namespace vevu::time
