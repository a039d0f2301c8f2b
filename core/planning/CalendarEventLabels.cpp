// The texts of a schedule row: when, where, and whether it is on now.
#include <array>
#include <string_view>

#include "planning/CalendarEvent.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/DateFormat.hpp"
#include "platform/url/Url.hpp"

namespace vevu {
namespace {

struct CallService {
    std::string_view hostPart;
    std::string_view name;
};

// Tried in order: the first whose text the host holds names the service.
constexpr std::array<CallService, 5> kCallServices{{
    {"meet.google", "Google Meet"},
    {"zoom.", "Zoom"},
    {"teams.", "Microsoft Teams"},
    {"webex", "Webex"},
    {"whereby", "Whereby"},
}};

}  // namespace

std::string CalendarEvent::timeLabel(const time::Calendar& display) const {
    if (allDay) return "All day";
    if (endAt > startAt) return time::formatInterval(startAt, endAt, "jm", display);
    return time::shortTime(startAt, display);
}

std::optional<std::string> CalendarEvent::placeLabel() const {
    const std::optional<std::string> link = joinURL();
    const std::optional<url::Address> address = link ? url::address(*link) : std::nullopt;
    if (!address) {
        std::string place = location ? text::trimSpacesAndLineEnds(*location) : std::string();
        if (place.empty()) return std::nullopt;
        return place;
    }
    const std::string host = text::lowercased(address->host);
    for (const CallService& service : kCallServices) {
        if (host.find(service.hostPart) != std::string::npos) return std::string(service.name);
    }
    // A place written out says more than the host of an unknown service.
    if (location && !location->empty() && !url::isAbsolute(*location)) return *location;
    return host.starts_with("www.") ? host.substr(4) : host;
}

bool CalendarEvent::isHappening(double now) const { return !allDay && startAt <= now && now < endAt; }

}  // namespace vevu
