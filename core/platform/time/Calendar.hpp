#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/CalendarError.hpp"

namespace vevu::time {

// The instants a calendar works with: +-100,000,000 days around 1970 (about
// years -271,821 to 275,760). An instant or result outside gives no answer.
inline constexpr double kEarliestMs = -8.64e15;
inline constexpr double kLatestMs = 8.64e15;

// Whether `ms` is such an instant: NaN compares false and the infinities lie
// outside, so no separate finiteness check is needed.
[[nodiscard]] constexpr bool inSupportedRange(double ms) { return ms >= kEarliestMs && ms <= kLatestMs; }

// The largest day, month and year counts `Calendar::adding` accepts; larger
// ones could only leave the supported range and get no answer.
inline constexpr std::int64_t kMaxDayCount = 200'000'000;
inline constexpr std::int64_t kMaxMonthCount = 7'200'000;
inline constexpr std::int64_t kMaxYearCount = 600'000;

enum class CalendarUnit { second, minute, hour, day, week, month, year };

// A moment read in a calendar's zone. `year` counts within its era (era 1 is
// AD, era 0 BC); `month` is 1-12; `weekday` is 1 (Sunday) to 7 (Saturday).
struct DateComponents {
    int era = 1;
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 5;

    bool operator==(const DateComponents&) const = default;
};

// A Gregorian calendar as a value: a time zone, a first weekday and a locale.
// Copies are cheap (shared immutable settings). Every operation is const and
// may run on any thread: the ICU calendar doing the work is kept per thread.
//
// Logic takes its calendar as an argument; only the app's edge calls
// `current()`.
//
// Wall-clock rules for every operation that lands on a local time:
// - a local time that a clock change skips moves to the next valid time
//   (02:30 on a spring-forward day gives 03:00);
// - a local time that occurs twice takes its first occurrence.
//
// Operations return nullopt when an input or the result lies outside
// [kEarliestMs, kLatestMs], is not finite, or names no real date. Callers
// that must "keep the input instant" do `.value_or(input)`.
class Calendar {
public:
    // Throws CalendarError for an unknown zone, a first weekday outside 1-7
    // or an unreadable locale. The locale may be an ICU id ("de_DE") or a
    // BCP 47 tag ("de-DE"); it is kept in ICU form.
    explicit Calendar(std::string_view zoneId, int firstWeekday = 1, std::string_view localeId = "en_US");

    // As the constructor, but nullopt instead of an exception.
    [[nodiscard]] static std::optional<Calendar> make(std::string_view zoneId, int firstWeekday = 1,
                                                      std::string_view localeId = "en_US") noexcept;

    // The process's calendar: ICU's default zone (UTC when ICU cannot tell),
    // default locale and that locale's first weekday. For the app's edge only.
    // A change of the host's zone (a new TZ at once, /etc/localtime within
    // a second) becomes ICU's default first, so a long-running app follows
    // the user to another zone. Cheap enough to call per request: the
    // calendar is made again only when the zone or the locale changed.
    [[nodiscard]] static Calendar current();

    // UTC, weeks from Sunday, en_US.
    [[nodiscard]] static Calendar utc();

    [[nodiscard]] const std::string& zoneId() const noexcept;
    [[nodiscard]] int firstWeekday() const noexcept;
    [[nodiscard]] const std::string& localeId() const noexcept;

    [[nodiscard]] Calendar withZone(std::string_view zoneId) const;
    [[nodiscard]] Calendar withFirstWeekday(int firstWeekday) const;
    [[nodiscard]] Calendar withLocale(std::string_view localeId) const;

    bool operator==(const Calendar& other) const noexcept;

    // --- Reading an instant ---------------------------------------------
    [[nodiscard]] std::optional<DateComponents> components(double ms) const;
    [[nodiscard]] std::optional<int> weekday(double ms) const;  // 1 = Sunday ... 7 = Saturday

    // 00:00 of the instant's day (the first valid time when midnight is
    // skipped). The fraction of a millisecond is dropped.
    [[nodiscard]] std::optional<double> startOfDay(double ms) const;

    // Start of the day that begins the instant's week, weeks starting on
    // `firstWeekday()`.
    [[nodiscard]] std::optional<double> startOfWeek(double ms) const;

    // The number of the instant's local day: consecutive days have
    // consecutive numbers (the Julian day), so comparing two numbers is
    // comparing days. Cheaper than daysBetween or isSameDay when one day is
    // compared with many.
    [[nodiscard]] std::optional<std::int64_t> dayNumber(double ms) const;

    // Calendar days from the day of `from` to the day of `to` (times of day
    // ignored): 1 from 23:59 to 00:01 the next day; negative when `to` is on
    // an earlier day.
    [[nodiscard]] std::optional<std::int64_t> daysBetween(double from, double to) const;

    // Both instants fall on the same local day; false when either has no day.
    [[nodiscard]] bool isSameDay(double a, double b) const;

    // --- Arithmetic ---------------------------------------------------------
    // Seconds, minutes and hours are elapsed time. Days, weeks, months and
    // years keep the wall-clock time across clock changes; a month or year
    // step that lands past the end of a month stops on its last day (Jan 31
    // plus one month is Feb 28 or 29). Counts beyond kMax*Count give nullopt.
    [[nodiscard]] std::optional<double> adding(CalendarUnit unit, std::int64_t count, double ms) const;
    [[nodiscard]] std::optional<double> addingSeconds(std::int64_t count, double ms) const;
    [[nodiscard]] std::optional<double> addingMinutes(std::int64_t count, double ms) const;
    [[nodiscard]] std::optional<double> addingHours(std::int64_t count, double ms) const;
    [[nodiscard]] std::optional<double> addingDays(std::int64_t count, double ms) const;
    [[nodiscard]] std::optional<double> addingWeeks(std::int64_t count, double ms) const;
    [[nodiscard]] std::optional<double> addingMonths(std::int64_t count, double ms) const;
    [[nodiscard]] std::optional<double> addingYears(std::int64_t count, double ms) const;

    // The instant's day at hour:minute:second.000 (0-23, 0-59, 0-59; nullopt
    // outside those ranges).
    [[nodiscard]] std::optional<double> settingTime(double ms, int hour, int minute, int second = 0) const;

    // The instant of a local date and time; nullopt for dates that do not
    // exist (Feb 30, year 0 or below, month 13, hour 24, ...).
    [[nodiscard]] std::optional<double> date(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0) const;

    struct Settings;  // defined where the ICU work is done

private:
    explicit Calendar(std::shared_ptr<const Settings> settings) noexcept;
    std::shared_ptr<const Settings> settings_;
};

}  // namespace vevu::time
