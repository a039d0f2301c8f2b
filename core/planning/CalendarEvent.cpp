/*
 * Converts attendees to and from JSON, compares attendees and events field by field, and derives
 * the join link and the attendee line shown for an event. The attendee line is built from the
 * attendees' labels, so a missing or blank name shows up there as the e-mail address. The
 * functions keep no state and work only on the object's fields and their arguments.
 */
#include "planning/CalendarEvent.hpp"

#include <algorithm>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

std::string CalendarAttendee::label() const {
    std::string trimmed = name ? text::trimSpacesAndLineEnds(*name) : std::string();
    return trimmed.empty() ? email : trimmed;
}

CalendarAttendee CalendarAttendee::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return CalendarAttendee{
        .email = in.required<std::string>("email"),
        .name = in.optional<std::string>("name"),
        .status = in.optional<std::string>("status"),
    };
}

JSONValue CalendarAttendee::toJSON() const {
    JSONObjectBuilder out(3);
    out.add("email", email).addIfPresent("name", name).addIfPresent("status", status);
    return out.build();
}

bool operator==(const CalendarAttendee& a, const CalendarAttendee& b) {
    using rowfields::same;
    return same(a.email, b.email) && same(a.name, b.name) && same(a.status, b.status);
}

bool operator==(const CalendarEvent& a, const CalendarEvent& b) {
    using rowfields::same;
    // Times are compared as plain doubles, so an event holding a NaN time is not equal even to
    // itself. Attendees compare in order, so the same people listed differently make the events
    // differ. A new field has to be added here by hand.
    return same(a.id, b.id) && same(a.accountId, b.accountId) && same(a.calendarId, b.calendarId) &&
           same(a.uid, b.uid) && same(a.title, b.title) && same(a.description, b.description) &&
           same(a.location, b.location) && a.startAt == b.startAt && a.endAt == b.endAt && a.allDay == b.allDay &&
           a.attendees == b.attendees && same(a.url, b.url) && a.updatedAt == b.updatedAt;
}

std::optional<std::string> CalendarEvent::joinURL() const {
    // Pointers avoid copying the two texts. A blank, unparsable or non-web `url` does not end the
    // search: with a `url` of "tel:123" and a web link in `location`, the location is returned.
    for (const std::optional<std::string>* candidate : {&url, &location}) {
        if (!*candidate) continue;
        std::string link = text::trimSpacesAndLineEnds(**candidate);
        if (link.empty()) continue;
        const std::optional<url::Address> address = url::address(link);
        if (!address) continue;
        // Schemes are case-insensitive, so "HTTPS" must pass too; the returned link keeps its own
        // spelling.
        const std::string scheme = text::lowercased(address->scheme);
        if (scheme == "http" || scheme == "https") return link;
    }
    return std::nullopt;
}

std::string CalendarEvent::attendeeSummary(std::size_t limit) const {
    const std::size_t shown = std::min(limit, attendees.size());
    std::string summary;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) summary += ", ";
        summary += attendees[i].label();
    }
    // The test also keeps the unsigned subtraction from wrapping. Five attendees with a limit of 3
    // give three labels and " +2"; with exactly three nothing is added.
    if (attendees.size() > limit) summary += " +" + std::to_string(attendees.size() - limit);
    return summary;
}

}  // namespace vevu
