/*
 * Finds the one occurrence that follows a given time under a repeat rule. `next` chooses by kind:
 * it adds days or months directly, or walks forward day by day until a day fits the listed
 * weekdays or the count from the anchor. Every answer is set to noon of its day, and an empty
 * result means the calendar could not place some time on the way. The stepper holds just a
 * calendar and its first weekday, both set on construction, and its methods are const, so no order
 * of calls matters. nextDue calls it repeatedly to get past today.
 */
#include "planning/RepeatStepper.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace vevu::RepeatSchedule {
namespace {

// Used only to count days and weeks between two times. Moving to another day goes through the
// calendar, because a day with a clock change is not this long.
constexpr double kMsPerDay = 86'400'000.0;
constexpr double kMsPerWeek = 604'800'000.0;

// Times read back from the calendar are whole milliseconds, rounded half
// away from zero.
std::optional<double> wholeMs(std::optional<double> ms) {
    if (!ms) return std::nullopt;
    return std::round(*ms);
}

// A distance in fixed-length days or weeks, rounded half up, so that the
// hour a clock change adds or takes away does not change the count.
double roundedDistance(double from, double to, double unitMs) { return std::floor((to - from) / unitMs + 0.5); }

// Not before the start and a whole multiple of `every` (at least 1). Both
// are small whole numbers held as doubles, so fmod is exact.
bool isOnCadence(double distance, int every) {
    return distance >= 0 && std::fmod(distance, static_cast<double>(every)) == 0;
}

bool lists(const std::vector<int>& days, int day) { return std::find(days.begin(), days.end(), day) != days.end(); }

// A rule read from storage always has a count of 1 to 99; a kind built in
// code is held to the same, so candidate bounds stay small and never
// overflow.
int cadence(int every) { return std::clamp(every, 1, RepeatRule::kMaxEvery); }

}  // namespace

// The calendar numbers weekdays from Sunday as 1, the rules from Sunday as 0: 1 becomes (1 + 6) %
// 7 = 0 and 2 becomes 1. The parameter has been moved from by then, so the value is read from
// `calendar_`, which must be declared before `firstWeekday_`.
Stepper::Stepper(time::Calendar calendar)
    : calendar_(std::move(calendar)), firstWeekday_((calendar_.firstWeekday() + 6) % 7) {}

std::optional<double> Stepper::addingDays(std::int64_t days, double ms) const {
    return wholeMs(calendar_.addingDays(days, ms));
}

std::optional<double> Stepper::noon(double ms) const { return wholeMs(calendar_.settingTime(ms, 12, 0, 0)); }

// Goes from noon on January 1 to the first of the month and then on by days, so a month or day
// past its end runs over into the next. Month 2, day 31 in 2023 is February 1 plus 30 days, which
// is March 3; month 14 is February of the following year.
std::optional<double> Stepper::date(int year, int month, int day) const {
    const std::optional<double> january = calendar_.date(year, 1, 1, 12, 0, 0);
    if (!january) return std::nullopt;
    const std::optional<double> firstOfMonth = calendar_.addingMonths(std::int64_t{month} - 1, *january);
    if (!firstOfMonth) return std::nullopt;
    const std::optional<double> theDay = calendar_.addingDays(std::int64_t{day} - 1, *firstOfMonth);
    if (!theDay) return std::nullopt;
    return noon(*theDay);
}

// Keeps the day number and lets `date` carry any excess: January 31, 2023 plus one month is March
// 3, not the last day of February.
std::optional<double> Stepper::addingMonths(int months, double ms) const {
    const std::optional<time::DateComponents> parts = calendar_.components(ms);
    if (!parts || parts->era != 1) return std::nullopt;  // Stepper::date counts years from 1 AD
    // Added in 64 bits, so a huge count cannot overflow before the check below.
    const std::int64_t month = std::int64_t{parts->month} + months;
    if (month > std::numeric_limits<int>::max()) return std::nullopt;
    return date(parts->year, static_cast<int>(month), parts->day);
}

std::optional<double> Stepper::startOfWeek(double ms) const {
    const std::optional<double> dayStart = calendar_.startOfDay(ms);
    if (!dayStart) return std::nullopt;
    const std::optional<int> weekday = calendar_.weekday(*dayStart);
    if (!weekday) return std::nullopt;
    // Days to go back to the first day of the week. With weeks from Monday, a Sunday gives (1 - 1
    // - 1 + 7) % 7 = 6; the added 7 keeps the remainder from being negative.
    const int back = (*weekday - 1 - firstWeekday_ + 7) % 7;
    return addingDays(-back, *dayStart);
}

// Starts at the day after `after`, so the same day is never the answer. Any list with a day from 0
// to 6 matches within a week; only a list without one reaches the fallback, which is the next day.
std::optional<double> Stepper::nextWeekday(const std::vector<int>& days, double after) const {
    const std::optional<double> dayStart = calendar_.startOfDay(after);
    if (!dayStart) return std::nullopt;
    for (int i = 1; i <= 14; ++i) {
        const std::optional<double> candidate = calendar_.addingDays(i, *dayStart);
        if (!candidate) return std::nullopt;
        const std::optional<int> weekday = calendar_.weekday(*candidate);
        if (!weekday) return std::nullopt;
        if (lists(days, *weekday - 1)) return noon(*candidate);
    }
    const std::optional<double> nextDay = addingDays(1, after);
    return nextDay ? noon(*nextDay) : std::nullopt;
}

// Keeps to the anchor's count even when `after` has drifted off it. For every 3 days from an
// anchor on the 1st, after the 5th: the 6th is 5 days away and is skipped, the 7th is 6 days away
// and fits.
std::optional<double> Stepper::nextDay(int every, double after, double anchor) const {
    // Besides the bound, this keeps 0 out of isOnCadence, where fmod by 0 would never give a
    // match.
    every = cadence(every);
    const std::optional<double> dayStart = calendar_.startOfDay(after);
    const std::optional<double> anchorDay = calendar_.startOfDay(anchor);
    if (!dayStart || !anchorDay) return std::nullopt;
    for (int i = 1; i <= every + 2; ++i) {
        const std::optional<double> candidate = calendar_.addingDays(i, *dayStart);
        if (!candidate) return std::nullopt;
        const std::optional<double> candidateDay = calendar_.startOfDay(*candidate);
        if (!candidateDay) return std::nullopt;
        if (isOnCadence(roundedDistance(*anchorDay, *candidateDay, kMsPerDay), every)) return noon(*candidate);
    }
    // Reached when the anchor lies so far ahead that no day in the window is on or after it. The
    // count then runs from `after`.
    const std::optional<double> fallback = addingDays(every, after);
    return fallback ? noon(*fallback) : std::nullopt;
}

// Moves `t` forward to the anchor's day within the month of `t`, never back. With an anchor on the
// 15th, March 10 becomes March 15, while March 20 stays.
std::optional<double> Stepper::anchoredDay(double t, double anchor) const {
    const std::optional<time::DateComponents> at = calendar_.components(t);
    const std::optional<time::DateComponents> anchorParts = calendar_.components(anchor);
    // Only the era of `t` matters, because the anchor lends nothing but its day of the month.
    if (!at || !anchorParts || at->era != 1) return std::nullopt;
    const std::optional<double> moved = date(at->year, at->month, anchorParts->day);
    if (!moved) return std::nullopt;
    return *moved > t ? *moved : t;
}

// A day fits when it is listed and its week is a multiple of `every` weeks from the anchor's week.
// For every 2 weeks on {1, 4}, weeks from Monday, after the Thursday of the anchor's week: the
// next Monday is 1 week away and is skipped, and the Monday 11 days on fits.
std::optional<double> Stepper::nextAnchoredWeekday(int every, const std::vector<int>& days, double after,
                                                   double anchor) const {
    every = cadence(every);
    const std::optional<double> dayStart = calendar_.startOfDay(after);
    const std::optional<double> anchorWeek = startOfWeek(anchor);
    if (!dayStart || !anchorWeek) return std::nullopt;
    // One full cycle is 7 * every days and holds every weekday of a fitting week, so two weeks
    // more is ample unless the anchor is ahead or no valid day is listed.
    for (int i = 1; i <= 7 * every + 14; ++i) {
        const std::optional<double> candidate = calendar_.addingDays(i, *dayStart);
        if (!candidate) return std::nullopt;
        const std::optional<int> weekday = calendar_.weekday(*candidate);
        if (!weekday) return std::nullopt;
        if (!lists(days, *weekday - 1)) continue;
        // Measured between week starts, so a listed day earlier in the anchor's own week than the
        // anchor still has distance 0 and fits.
        const std::optional<double> candidateWeek = startOfWeek(*candidate);
        if (!candidateWeek) return std::nullopt;
        if (isOnCadence(roundedDistance(*anchorWeek, *candidateWeek, kMsPerWeek), every)) return noon(*candidate);
    }
    const std::optional<double> fallback = addingDays(7, after);
    return fallback ? noon(*fallback) : std::nullopt;
}

// The anchor matters only to intervals by day and to custom rules. The other kinds step from
// `from` alone, so a shifted due time shifts what follows.
std::optional<double> Stepper::next(const RepeatRule::Kind& kind, double from, double anchor) const {
    using Unit = RepeatRule::Unit;
    const auto noonAfterDays = [&](std::int64_t days) -> std::optional<double> {
        const std::optional<double> later = addingDays(days, from);
        return later ? noon(*later) : std::nullopt;
    };
    return std::visit(
        [&](const auto& k) -> std::optional<double> {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, RepeatRule::Daily>) {
                return noonAfterDays(1);
            } else if constexpr (std::is_same_v<K, RepeatRule::Weekly>) {
                return noonAfterDays(7);
            } else if constexpr (std::is_same_v<K, RepeatRule::Monthly>) {
                return addingMonths(1, from);
            } else if constexpr (std::is_same_v<K, RepeatRule::Weekdays>) {
                return nextWeekday(k.days, from);
            } else if constexpr (std::is_same_v<K, RepeatRule::Interval>) {
                if (k.unit == Unit::day) return nextDay(k.every, from, anchor);
                // Widened before the multiplication, as this path does not go through cadence()
                // and a large count would overflow an int.
                if (k.unit == Unit::week) return noonAfterDays(7 * static_cast<std::int64_t>(k.every));
                return addingMonths(k.every, from);
            } else if constexpr (std::is_same_v<K, RepeatRule::Custom>) {
                if (k.unit == Unit::day) return nextDay(k.every, from, anchor);
                if (k.unit == Unit::week) return nextAnchoredWeekday(k.every, k.days, from, anchor);
                // Unlike an interval by month, a custom rule first moves up to the anchor's day.
                // From March 10 with an anchor on the 15th, one month on is April 15, where the
                // interval gives April 10.
                const std::optional<double> start = anchoredDay(from, anchor);
                return start ? addingMonths(k.every, *start) : std::nullopt;
            } else {
                // Kinds without a schedule never get here from nextDue.
                return noonAfterDays(1);
            }
        },
        kind);
}

}  // namespace vevu::RepeatSchedule
