// A calendar event as the planner shows it, opened from a row that arrived
// with the vault (see CalendarEvents, which reads the rows). Events are only
// read here, never written back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct CalendarAttendee {
    std::string email;
    std::optional<std::string> name = std::nullopt;
    std::optional<std::string> status = std::nullopt;  // as the calendar service words it

    // The name trimmed of white space and line ends, else the e-mail address.
    [[nodiscard]] std::string label() const;

    // "email" is required; "name" and "status" are read when present (null
    // is absent, another type fails). Throws JSONDecodeError.
    [[nodiscard]] static CalendarAttendee fromJSON(const JSONValue& json);
    // "email", then "name" and "status" when present.
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const CalendarAttendee& a, const CalendarAttendee& b);
};

struct CalendarEvent {
    std::string id;
    std::string accountId;                  // empty when the row names none
    std::optional<std::string> calendarId;  // the calendar within the account
    std::string uid;                        // the calendar system's own id; may be empty
    std::string title;                      // may be empty
    std::optional<std::string> description;
    std::optional<std::string> location;  // a place, or a link
    double startAt = 0;                   // ms since 1970
    double endAt = 0;                     // exclusive
    // Only the UTC calendar dates of the two times count; `endAt` is the
    // midnight after the last day.
    bool allDay = false;
    std::vector<CalendarAttendee> attendees;
    std::optional<std::string> url;  // a video call, say
    double updatedAt = 0;            // 0 when the row has none

    // The link to join the event: `url`, else `location`, whichever first,
    // once trimmed, parses as an http or https URL with a host. The trimmed
    // text.
    [[nodiscard]] std::optional<std::string> joinURL() const;

    // The attendees' labels joined with ", "; past `limit` of them, the
    // first `limit` followed by " +" and the number left out.
    [[nodiscard]] std::string attendeeSummary(std::size_t limit) const;

    // "All day", else the start and end hours and minutes as a range, or the
    // start time alone when the end is not after it; written in the locale
    // and zone of `display` (the app passes time::Calendar::current()).
    [[nodiscard]] std::string timeLabel(const time::Calendar& display) const;

    // The video-call service of the join link ("Zoom", "Google Meet", ...),
    // else the place, else the join link's host; nothing when there is
    // nothing to show.
    [[nodiscard]] std::optional<std::string> placeLabel() const;

    // A timed event going on at `now`: started at or before it, ending after.
    [[nodiscard]] bool isHappening(double now) const;

    friend bool operator==(const CalendarEvent& a, const CalendarEvent& b);
};

}  // namespace vevu
