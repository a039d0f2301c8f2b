// What a schedule row says about an event: its join link, time, place or
// call service, attendees, and whether it is going on now. Time texts are
// ICU 72's, which puts thin spaces around the dash and a narrow no-break
// space before AM and PM.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "planning/CalendarEvent.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;

const std::string kThin = "\u2009";
const std::string kNarrow = "\u202F";

// Sets only the fields that joinURL and placeLabel are tested against. The times keep their
// defaults, so no case here may depend on them.
CalendarEvent at(std::optional<std::string> url, std::optional<std::string> location) {
    CalendarEvent made;
    made.id = "ev";
    made.url = std::move(url);
    made.location = std::move(location);
    return made;
}

TEST(CalendarEventLabels, TheJoinLinkIsTheFirstWebLinkWithAHost) {
    struct Case {
        const char* name;
        std::optional<std::string> url;
        std::optional<std::string> location;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {"the url first", " https://meet.google.com/abc \n", "https://zoom.us/j/1", "https://meet.google.com/abc"},
        {"another scheme falls through", "ftp://files.example.com", "https://zoom.us/j/1", "https://zoom.us/j/1"},
        {"a blank url falls through", "  ", "http://example.com", "http://example.com"},
        {"no host", "https://", "Room 4", std::nullopt},
        {"mail is no web link", "mailto:ana@example.com", std::nullopt, std::nullopt},
        {"upper-case scheme", "HTTPS://Example.COM/x", std::nullopt, "HTTPS://Example.COM/x"},
        {"a place", std::nullopt, "Room 4", std::nullopt},
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.url, c.location).joinURL(), c.link) << c.name;
}

TEST(CalendarEventLabels, PlaceNamesTheCallServiceElseThePlaceElseTheHost) {
    struct Case {
        const char* name;
        std::optional<std::string> url;
        std::optional<std::string> location;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {"Google Meet", "https://meet.google.com/abc-defg", "Room 4", "Google Meet"},
        {"Zoom", "https://us02web.zoom.us/j/123", std::nullopt, "Zoom"},
        {"letter case of the host does not matter", "https://ACME.TEAMS.Microsoft.com/l/1", std::nullopt,
         "Microsoft Teams"},
        {"the first rule wins", "https://zoom.teams.example.com/x", std::nullopt, "Zoom"},
        {"Webex", "https://acme.webex.com/meet/ana", std::nullopt, "Webex"},
        {"Whereby", "https://whereby.com/standup", std::nullopt, "Whereby"},
        {"an unknown service shows the place as stored", "https://calls.example.org/r/1", " Room 4 ", " Room 4 "},
        {"a place that is a link shows the host", "https://www.Calls.example.org/r/1", "https://other.example.org",
         "calls.example.org"},
        {"no place shows the host", "https://www.calls.example.org/r/1", std::nullopt, "calls.example.org"},
        {"an empty place shows the host", "https://calls.example.org/r/1", "", "calls.example.org"},
        {"a link in the place", std::nullopt, "https://www.example.com/x", "example.com"},
        {"no link: the place trimmed", std::nullopt, "  Room 4 \n", "Room 4"},
        {"no link, a blank place", std::nullopt, " \n ", std::nullopt},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.url, c.location).placeLabel(), c.label) << c.name;
}

TEST(CalendarEventLabels, TimeShowsTheRangeOrTheStart) {
    CalendarEvent meeting;
    // 10:00 at UTC-4 is 14:00 UTC, which is why the Berlin calendar below shows the same meeting
    // at 16:00.
    meeting.startAt = localMs(2025, 6, 11, 10, 0, -4);
    meeting.endAt = localMs(2025, 6, 11, 11, 0, -4);
    // Both ends fall in the morning, so AM is written once, after the range.
    EXPECT_EQ(meeting.timeLabel(newYork()), "10:00" + kThin + "\u2013" + kThin + "11:00" + kNarrow + "AM");
    EXPECT_EQ(meeting.timeLabel(time::Calendar("Europe/Berlin", 2, "de_DE")), "16:00\u201317:00 Uhr");

    // An end equal to the start, or before it as in the next step, gives no range, so the label
    // falls back to the start alone.
    meeting.endAt = meeting.startAt;
    EXPECT_EQ(meeting.timeLabel(newYork()), "10:00" + kNarrow + "AM");
    meeting.endAt = meeting.startAt - 1;
    EXPECT_EQ(meeting.timeLabel(newYork()), "10:00" + kNarrow + "AM");

    meeting.allDay = true;
    // The end is put an hour after the start again, so the range would be valid and only allDay
    // can explain the changed label.
    meeting.endAt = meeting.startAt + 3'600'000;
    EXPECT_EQ(meeting.timeLabel(newYork()), "All day");
}

TEST(CalendarEventLabels, HappeningFromTheStartUntilJustBeforeTheEnd) {
    CalendarEvent meeting;
    meeting.startAt = localMs(2025, 6, 11, 10, 0, -4);
    meeting.endAt = localMs(2025, 6, 11, 11, 0, -4);
    struct Case {
        double now;
        bool happening;
    };
    const Case cases[] = {
        {meeting.startAt - 1, false}, {meeting.startAt, true}, {meeting.endAt - 1, true}, {meeting.endAt, false}};
    // The message prints the offset from the start in milliseconds: -1, 0, 3599999 or 3600000.
    for (const Case& c : cases) EXPECT_EQ(meeting.isHappening(c.now), c.happening) << c.now - meeting.startAt;
    meeting.allDay = true;
    // One millisecond after the start lies inside the range, so the false answer comes from allDay
    // alone.
    EXPECT_FALSE(meeting.isHappening(meeting.startAt + 1));
}

TEST(CalendarEventLabels, AttendeeSummaryCountsThoseLeftOut) {
    CalendarEvent meeting;
    // Bo's name is blank and Di has none, so both appear by address, while Cy's name is trimmed.
    meeting.attendees = {CalendarAttendee{"ana@example.com", "Ana"}, CalendarAttendee{"bo@example.com", " "},
                         CalendarAttendee{"cy@example.com", " Cy\n"}, CalendarAttendee{"di@example.com"},
                         CalendarAttendee{"ed@example.com", "Ed"}};
    EXPECT_EQ(meeting.attendeeSummary(3), "Ana, bo@example.com, Cy +2");
    // A limit equal to the number of attendees leaves nobody out, so no "+0" is added.
    EXPECT_EQ(meeting.attendeeSummary(5), "Ana, bo@example.com, Cy, di@example.com, Ed");
    EXPECT_EQ(meeting.attendeeSummary(9), "Ana, bo@example.com, Cy, di@example.com, Ed");
    // With no names shown, the suffix still brings its leading space.
    EXPECT_EQ(meeting.attendeeSummary(0), " +5");
    EXPECT_EQ(CalendarEvent{}.attendeeSummary(3), "");
}

}  // namespace
}  // namespace vevu
