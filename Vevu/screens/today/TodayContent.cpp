#include "Vevu/screens/today/TodayContent.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "planning/AwaitTexts.hpp"
#include "planning/CalendarEvents.hpp"
#include "planning/VisibleTodos.hpp"
#include "platform/text/Case.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::today_page {

namespace {

constexpr double minuteMs = 60'000;
constexpr std::string_view dotSeparator = " \u00B7 ";

std::string scheduleMetaText(const TodayBriefing& briefing, bool anyReference, double now,
                             const time::Calendar& calendar) {
    // A day with nothing but a reference event still gets the date and the open label.
    if (briefing.events.empty() && !anyReference) return "No calendar yet";
    return time::formatSkeleton(now, "EEEMMMd", calendar) + std::string(dotSeparator) + briefing.openLabel();
}

std::vector<ScheduleEntry> scheduleEntries(const TodayBriefing& briefing, std::vector<CalendarEvent> referenceOfDay,
                                           const std::map<std::string, MeetingAwaits>& meetingAwaits, double now) {
    // The merged schedule does not say which list an event came from, so the reference ids are
    // gathered first, before that list is moved away.
    std::unordered_set<std::string> referenceIds;
    for (const CalendarEvent& event : referenceOfDay) referenceIds.insert(event.id);
    std::vector<CalendarEvent> own = briefing.allDayEvents;
    own.insert(own.end(), briefing.timedEvents.begin(), briefing.timedEvents.end());
    std::vector<ScheduleEntry> entries;
    for (CalendarEvent& event : CalendarEvents::schedule(std::move(own), std::move(referenceOfDay))) {
        ScheduleEntry entry;
        entry.reference = referenceIds.contains(event.id);
        entry.happening = showsNow(event, now);
        // Awaits are attached only to the user's own events, even if the map holds an entry for a
        // reference id.
        if (!entry.reference) {
            const auto found = meetingAwaits.find(event.id);
            if (found != meetingAwaits.end()) entry.awaits = found->second;
        }
        // Moved last, because the lookups above still read the event's id and times.
        entry.event = std::move(event);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

double minuteStart(double ms) {
    if (!std::isfinite(ms)) return ms;
    // Rounds down to a whole minute: 125,000 becomes 120,000, and -1 becomes -60,000. Infinities
    // and NaN come back unchanged.
    return std::floor(ms / minuteMs) * minuteMs;
}

std::string commitmentsMeta(const std::vector<TodayCommitment>& commitments) {
    const std::size_t all = commitments.size();
    if (all == 0) return "None due";
    const auto chosen = static_cast<std::size_t>(
        std::count_if(commitments.begin(), commitments.end(), [](const TodayCommitment& c) { return !c.suggested; }));
    // Three commitments with one suggested read "2 selected · 1 suggested"; with none suggested,
    // just "3 selected".
    std::string meta = std::to_string(chosen) + " selected";
    if (chosen < all) meta += std::string(dotSeparator) + std::to_string(all - chosen) + " suggested";
    return meta;
}

bool showsNow(const CalendarEvent& event, double now) {
    // The start counts and the end does not, so of two meetings back to back only the later one is
    // marked at the moment they meet.
    return !event.allDay && event.startAt <= now && now < event.endAt;
}

std::string dateHeader(double now, const time::Calendar& calendar) {
    return text::uppercased(time::formatSkeleton(now, "EEEEMMMMd", calendar));
}

std::string scheduleEmptyLine(std::string_view webDomain) {
    return "Connect a calendar in Settings on " + std::string(webDomain) + " and meetings land here.";
}

TodayContent derive(const TodayInputs& in) {
    const std::vector<Todo> visible = VaultEdits::visibleTodos(in.todos, in.notes);
    TodayBriefing briefing =
        TodayBriefingQuery::build(in.notes, visible, in.events, in.people, in.brains, in.now, in.calendar);
    AwaitsToday awaits = Awaits::today(in.awaits, in.notes, in.events, in.people, in.settings, in.now, in.calendar);

    TodayContent content;
    content.now = in.now;
    content.dateHeader = dateHeader(in.now, in.calendar);
    content.greeting = TodayBriefing::greeting(in.preferredName, in.now, in.calendar);
    content.pressureTodo = briefing.pressureTodo();
    content.pressure = briefing.pressure;
    content.commitmentsMeta = commitmentsMeta(briefing.commitments);

    // Counted before the next line moves the list away.
    content.checkOnMeta = std::to_string(awaits.checkOn.size()) + " waiting";
    content.checkOn = std::move(awaits.checkOn);
    content.sweepTitle = Awaits::sweepTitle(static_cast<std::int64_t>(awaits.sweep.size()));
    content.sweep = std::move(awaits.sweep);

    std::vector<CalendarEvent> referenceOfDay = CalendarEvents::onDay(in.referenceEvents, in.now, in.calendar);
    // Both the meta line and the entries need the day's reference events, so emptiness is asked
    // before the list is moved into scheduleEntries().
    content.scheduleMeta = scheduleMetaText(briefing, !referenceOfDay.empty(), in.now, in.calendar);
    content.schedule = scheduleEntries(briefing, std::move(referenceOfDay), awaits.meetingAwaits, in.now);
    content.scheduleEmpty = scheduleEmptyLine(in.webDomain);

    content.commitments = std::move(briefing.commitments);
    content.remembering = std::move(briefing.remembering);
    return content;
}

}  // namespace vevu::today_page
