// The one line of the Today page that names the day's main tension, or says
// that the day is calm. The first rule that applies gives the line.
#include <algorithm>

#include "planning/TodayBriefingSteps.hpp"

namespace vevu::TodayBriefingQuery {

namespace {

// The limit itself counts as tight: 44 open minutes still trigger the tight-day line, 45 do not.
constexpr std::int64_t kTightMinutes = 44;
// From this many upcoming events on, the overdue line names the next one. The value must stay at
// least 1, because that branch reads the next event without a null check.
constexpr std::size_t kBusyMeetings = 3;
constexpr double kPrepAheadMs = 10'800'000.0;  // 3 hours

TodayPressure pressing(std::string title, std::string body) {
    return {TodayPressure::Kind::pressure, std::move(title), std::move(body)};
}

TodayPressure calm(std::string title, std::string body) {
    return {TodayPressure::Kind::calm, std::move(title), std::move(body)};
}

// The first live note tied to the event or sharing a keyword with its title.
const Note* prepNote(const CalendarEvent& event, const std::vector<Note>& notes) {
    // Built once, ahead of the scan, so the event title is split into keywords a single time. A
    // title that yields no keywords, such as "1:1", shares none, and then only the event id can
    // match.
    const KeywordSet eventWords(event.title);
    // List order decides, not the kind of match: a note sharing a keyword wins over a later one
    // tied by id.
    const auto found = std::find_if(notes.begin(), notes.end(), [&](const Note& note) {
        if (note.archivedAt) return false;
        return (note.eventId && *note.eventId == event.id) || eventWords.sharedBy(note.title);
    });
    // The pointer refers into the caller's vector, so it holds only while that vector is
    // unchanged.
    return found == notes.end() ? nullptr : &*found;
}

std::string meetings(std::size_t count) { return std::to_string(count) + (count == 1 ? " meeting" : " meetings"); }

}  // namespace

// The rules run from most to least urgent, and each later one relies on the earlier ones having
// failed, so reordering them can make a message untrue. The events are taken in the order given:
// the first one not yet over counts as next, so they need to arrive sorted by start.
TodayPressure pressure(const std::vector<Todo>& overdue, const std::vector<Todo>& dueToday,
                       const std::vector<CalendarEvent>& events, const std::vector<Note>& notes,
                       std::int64_t openMinutes, double now, const time::Calendar& calendar) {
    std::vector<const CalendarEvent*> upcoming;
    for (const CalendarEvent& event : events) {
        // Tested on the end, not the start, so a meeting still running counts as upcoming.
        if (event.endAt > now) upcoming.push_back(&event);
    }
    const CalendarEvent* next = upcoming.empty() ? nullptr : upcoming.front();

    if (!overdue.empty()) {
        std::string title = plainTitle(overdue.front().title) + " is overdue";
        if (upcoming.size() < kBusyMeetings) {
            return pressing(std::move(title),
                            "Clear it before new work piles on, or vevu a note about why it slipped.");
        }
        // At least three events are upcoming here, so the next one is not null.
        return pressing(std::move(title), "The calendar is already busy, and this is still open. Steal a gap before " +
                                              next->title + ".");
    }
    // Requiring a next event keeps the meeting count at 1 or more. With no event left, a short day
    // falls through to the anchor rule below.
    if (!dueToday.empty() && openMinutes <= kTightMinutes && next) {
        return pressing("Today is tight", plainTitle(dueToday.front().title) + " is due, and only " +
                                              TodayBriefing::duration(openMinutes) + " is open around " +
                                              meetings(upcoming.size()) + ".");
    }
    // At 9:00 a meeting at 11:59 is close enough, one at 12:00 is not. Without a matching note,
    // control goes on to the rules below.
    if (next && next->startAt - now < kPrepAheadMs) {
        if (const Note* prep = prepNote(*next, notes)) {
            return pressing("Prep for " + next->title, "You already have \u201C" + prep->title +
                                                           "\u201D on this. The meeting starts at " +
                                                           clockText(next->startAt, calendar) + ".");
        }
    }
    if (!dueToday.empty()) {
        std::string title = plainTitle(dueToday.front().title) + " should be today\u2019s anchor";
        // The tight-day rule has already failed with an event present, so more than 44 minutes are
        // open.
        if (next) return pressing(std::move(title), "You have space before " + next->title + ".");
        if (openMinutes <= 0) {
            return pressing(std::move(title),
                            "There is no calendar on this device yet, so this is the day\u2019s anchor.");
        }
        return pressing(std::move(title),
                        "There is " + TodayBriefing::duration(openMinutes) + " open on the calendar.");
    }
    if (!next) {
        return calm("Your day has room",
                    "Nothing is due, and nothing is on the calendar. Vevu what shows up; Today will surface it here.");
    }
    // Reached only with nothing overdue and nothing due, which is what the last sentence tells the
    // reader.
    return calm("The calendar is the plan",
                next->title + " is next, at " + clockText(next->startAt, calendar) + ". Nothing else is due today.");
}

}  // namespace vevu::TodayBriefingQuery
