// Calendar days written as fixed "yyyy-MM-dd" text, the form a person's
// birthday is stored in. One format for reading and writing: the Gregorian
// calendar, locale en_US_POSIX, zone UTC, strict (no lenient roll-over of
// "1990-13-01" into the next year) and the whole text must be read, so
// "1990-05-17 " or "05-17" are not days.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::time {

// A day of the calendar, with no time and no zone: a zone can never move it.
struct CalendarDay {
    int year = 1970;  // of the common era
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// The day the whole text names; nullopt for any other text.
[[nodiscard]] std::optional<CalendarDay> readDayText(std::string_view text);

// The day's text ("1990-05-17"); "" for a day the calendar does not have.
[[nodiscard]] std::string dayText(CalendarDay day);

// The text of the UTC day of an instant (ms since 1970); "" for an instant
// outside [kEarliestMs, kLatestMs] or not finite.
[[nodiscard]] std::string utcDayText(double ms);

}  // namespace vevu::time
