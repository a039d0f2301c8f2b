// Events in time: the order of lists, the merged schedule and the events of
// one local day.
#include <algorithm>

#include "planning/CalendarEvents.hpp"
#include "planning/SortOrder.hpp"
#include "platform/text/Utf.hpp"
#include "platform/time/Clock.hpp"

namespace vevu::CalendarEvents {

bool startsBefore(const CalendarEvent& a, const CalendarEvent& b) {
    // Goes through orderable because a raw NaN compares false both ways, which would break the
    // strict ordering std::stable_sort relies on.
    const double startA = detail::orderable(a.startAt);
    const double startB = detail::orderable(b.startAt);
    if (startA != startB) return startA < startB;
    return text::utf16Less(a.title, b.title);
}

std::vector<CalendarEvent> schedule(std::vector<CalendarEvent> own, std::vector<CalendarEvent> reference) {
    std::vector<CalendarEvent> merged = std::move(own);
    // Own events go in first, and the sort is stable, so an own event precedes a reference event
    // with the same all-day flag, start and title.
    merged.insert(merged.end(), std::make_move_iterator(reference.begin()), std::make_move_iterator(reference.end()));
    std::stable_sort(merged.begin(), merged.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        if (a.allDay != b.allDay) return a.allDay;
        return startsBefore(a, b);
    });
    return merged;
}

double allDayLocal(double ms, const time::Calendar& calendar) {
    const std::optional<time::DateComponents> utcDate = time::Calendar::utc().components(ms);
    // A date before the common era names a year that the calendar would read
    // as one of the era; keep the instant.
    if (!utcDate || utcDate->era != 1) return ms;
    // Takes the date from UTC but the midnight from the user's zone: midnight UTC on 1 May
    // becomes, for a user five hours behind UTC, 05:00 UTC on 1 May, which is their local
    // midnight.
    const std::optional<double> midnight = calendar.date(utcDate->year, utcDate->month, utcDate->day);
    return midnight ? time::truncateMs(*midnight) : ms;
}

double eventEndLocal(const CalendarEvent& event, const time::Calendar& calendar) {
    return event.allDay ? allDayLocal(event.endAt, calendar) : event.endAt;
}

std::vector<CalendarEvent> onDay(const std::vector<CalendarEvent>& events, double now, const time::Calendar& calendar) {
    const std::optional<double> dayStart = calendar.startOfDay(now);
    if (!dayStart) return {};
    const double start = time::truncateMs(*dayStart);
    // Adds a calendar day rather than 24 hours, since a day on which the clocks change is shorter
    // or longer.
    const double end = time::truncateMs(calendar.addingDays(1, *dayStart).value_or(*dayStart));
    std::vector<CalendarEvent> onTheDay;
    for (const CalendarEvent& event : events) {
        const double from = event.allDay ? allDayLocal(event.startAt, calendar) : event.startAt;
        const double to = eventEndLocal(event, calendar);
        // Both bounds are strict because ends are exclusive: an event ending exactly at this day's
        // midnight belongs to the day before, and one starting at the next midnight to the day
        // after. An event running over several days matches on each of them.
        if (from < end && to > start) onTheDay.push_back(event);
    }
    std::stable_sort(onTheDay.begin(), onTheDay.end(), startsBefore);
    return onTheDay;
}

}  // namespace vevu::CalendarEvents
