// The working window of the Today page and the free time left in it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "planning/TodayBriefingSteps.hpp"

namespace vevu::TodayBriefingQuery {

namespace {

constexpr int kWorkdayStartHour = 9;
constexpr int kWorkdayEndHour = 18;
constexpr double kShortestWindowMs = 6 * 3'600'000.0;
constexpr double kWidenedWindowMs = 8 * 3'600'000.0;
constexpr double kMinuteMs = 60'000.0;

// A start that is not a number sorts first, so the order stays strict.
double sortableStart(const CalendarEvent& event) {
    return std::isnan(event.startAt) ? -std::numeric_limits<double>::infinity() : event.startAt;
}

// Milliseconds as whole minutes, halves away from zero; none for a time
// that is not a finite number of minutes an integer holds.
std::int64_t wholeMinutes(double ms) {
    const double minutes = std::round(ms / kMinuteMs);
    constexpr double kLimit = 9.0e18;  // below the largest int64
    if (!std::isfinite(minutes) || minutes <= 0) return 0;
    return static_cast<std::int64_t>(std::min(minutes, kLimit));
}

}  // namespace

Window dayWindow(const std::vector<CalendarEvent>& events, double now, const time::Calendar& calendar) {
    const double dayStart = std::trunc(calendar.startOfDay(now).value_or(now));
    const double dayEnd = std::trunc(calendar.addingDays(1, dayStart).value_or(dayStart)) - 1;
    double from = std::trunc(calendar.settingTime(dayStart, kWorkdayStartHour, 0, 0).value_or(dayStart));
    double to = std::trunc(calendar.settingTime(dayStart, kWorkdayEndHour, 0, 0).value_or(dayStart));
    for (const CalendarEvent& event : events) {
        from = std::min(from, event.startAt);
        to = std::max(to, event.endAt);
    }
    Window window{std::max(from, dayStart), std::min(to, dayEnd)};
    if (window.end - window.start < kShortestWindowMs) window.end = std::min(window.start + kWidenedWindowMs, dayEnd);
    return window;
}

std::int64_t openMinutes(const std::vector<CalendarEvent>& events, double from, double to) {
    if (!(to > from)) return 0;
    std::vector<const CalendarEvent*> byStart;
    byStart.reserve(events.size());
    for (const CalendarEvent& event : events) byStart.push_back(&event);
    std::stable_sort(byStart.begin(), byStart.end(), [](const CalendarEvent* a, const CalendarEvent* b) {
        return sortableStart(*a) < sortableStart(*b);
    });
    double cursor = from;
    double free = 0;
    for (const CalendarEvent* event : byStart) {
        if (event->endAt <= from || event->startAt >= to) continue;
        const double clippedStart = std::max(event->startAt, from);
        const double clippedEnd = std::min(event->endAt, to);
        if (cursor < clippedStart) free += clippedStart - cursor;
        if (cursor <= clippedEnd) cursor = clippedEnd;
    }
    if (to > cursor) free += to - cursor;
    return wholeMinutes(free);
}

}  // namespace vevu::TodayBriefingQuery
