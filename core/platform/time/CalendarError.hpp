#pragma once

#include <stdexcept>

namespace vevu::time {

enum class CalendarErrorCase {
    unknownTimeZone,      // the zone id names no zone the time zone data knows
    invalidFirstWeekday,  // outside 1 (Sunday) to 7 (Saturday)
    invalidLocale,        // a locale id ICU cannot read at all
};

// Thrown when a calendar is built from settings that name no real calendar.
// Carries no user-facing text; the app words the case itself.
class CalendarError : public std::runtime_error {
public:
    explicit CalendarError(CalendarErrorCase errorCase)
        : std::runtime_error("invalid calendar settings"), case_(errorCase) {}

    [[nodiscard]] CalendarErrorCase errorCase() const noexcept { return case_; }

private:
    CalendarErrorCase case_;
};

}  // namespace vevu::time
