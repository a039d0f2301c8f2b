#include "platform/time/RelativeDate.hpp"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <unicode/reldatefmt.h>

#include "platform/time/detail/IcuBridge.hpp"
#include "platform/time/detail/LruCache.hpp"

namespace vevu::time {

namespace {

// A screen writes relative dates in one or two locales and both styles.
constexpr std::size_t kRelativeFormattersPerThread = 4;

UDateRelativeDateTimeFormatterStyle icuStyle(RelativeUnits units) {
    return units == RelativeUnits::wide ? UDAT_STYLE_LONG : UDAT_STYLE_SHORT;
}

URelativeDateTimeUnit icuUnit(CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::second: return UDAT_REL_UNIT_SECOND;
        case CalendarUnit::minute: return UDAT_REL_UNIT_MINUTE;
        case CalendarUnit::hour: return UDAT_REL_UNIT_HOUR;
        case CalendarUnit::day: return UDAT_REL_UNIT_DAY;
        case CalendarUnit::week: return UDAT_REL_UNIT_WEEK;
        case CalendarUnit::month: return UDAT_REL_UNIT_MONTH;
        case CalendarUnit::year: return UDAT_REL_UNIT_YEAR;
    }
    return UDAT_REL_UNIT_SECOND;  // not reached: every unit is listed above
}

constexpr double kDayMs = 86'400'000.0;

struct UnitLength {
    CalendarUnit unit;
    double ms;  // for calendar units, the average length
};

constexpr UnitLength kCalendarUnits[] = {
    {CalendarUnit::year, 365.2425 * kDayMs},
    {CalendarUnit::month, 30.436875 * kDayMs},
    {CalendarUnit::week, 7 * kDayMs},
    {CalendarUnit::day, kDayMs},
};
constexpr UnitLength kElapsedUnits[] = {
    {CalendarUnit::hour, 3'600'000.0},
    {CalendarUnit::minute, 60'000.0},
    {CalendarUnit::second, 1'000.0},
};

// Whether `from` moved on by `count` units lands past `to`, seen from
// `from`. A step the calendar cannot take lands past everything.
bool overshoots(const Calendar& calendar, CalendarUnit unit, std::int64_t count, double from, double to) {
    const std::optional<double> landed = calendar.adding(unit, count, from);
    if (!landed) return true;
    return to >= from ? *landed > to : *landed < to;
}

// The whole calendar units from `from` toward `to`. The average length puts
// the first guess within a unit or two of the count; the calendar settles it.
std::int64_t wholeUnits(const Calendar& calendar, const UnitLength& length, double from, double to) {
    // Both instants are in range, so the guess is at most 2e8 days' worth:
    // far inside int64.
    auto count = static_cast<std::int64_t>(std::trunc((to - from) / length.ms));
    const std::int64_t step = to >= from ? 1 : -1;
    while (count != 0 && overshoots(calendar, length.unit, count, from, to)) count -= step;
    while (!overshoots(calendar, length.unit, count + step, from, to)) count += step;
    return count;
}

icu::RelativeDateTimeFormatter* formatter(std::string_view localeId, RelativeUnits units) {
    thread_local detail::LruCache<icu::RelativeDateTimeFormatter> cache(kRelativeFormattersPerThread);
    std::string key(localeId);
    key.push_back(units == RelativeUnits::wide ? 'w' : 'a');
    return cache.findOrMake(key, [&]() -> std::unique_ptr<icu::RelativeDateTimeFormatter> {
        auto locale = detail::readLocale(localeId);
        if (!locale) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RelativeDateTimeFormatter>(*locale, nullptr, icuStyle(units),
                                                                     UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status)) return nullptr;
        return made;
    });
}

}  // namespace

std::optional<CalendarDifference> largestDifference(double from, double to, const Calendar& calendar) {
    if (!inSupportedRange(from) || !inSupportedRange(to)) return std::nullopt;
    for (const UnitLength& length : kCalendarUnits) {
        const std::int64_t count = wholeUnits(calendar, length, from, to);
        if (count != 0) return CalendarDifference{length.unit, count};
    }
    // Less than a day apart: hours, minutes and seconds are elapsed time.
    for (const UnitLength& length : kElapsedUnits) {
        const double count = std::trunc((to - from) / length.ms);
        if (count != 0) return CalendarDifference{length.unit, static_cast<std::int64_t>(count)};
    }
    return CalendarDifference{CalendarUnit::second, 0};
}

std::string relativeDate(double ms, double now, RelativeUnits units, const Calendar& calendar) {
    const std::optional<CalendarDifference> difference = largestDifference(now, ms, calendar);
    if (!difference) return {};
    const icu::RelativeDateTimeFormatter* writer = formatter(calendar.localeId(), units);
    if (!writer) return {};
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // The offset-and-unit form is the named one: it uses the locale's word
    // for the offset when there is one and a number otherwise.
    writer->format(static_cast<double>(difference->count), icuUnit(difference->unit), text, status);
    if (U_FAILURE(status)) return {};
    return detail::toUtf8(text);
}

}  // namespace vevu::time
