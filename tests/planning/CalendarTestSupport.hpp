// Rows and ids for the calendar tests.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "planning/CalendarEvent.hpp"

namespace vevu::fixtures::calendar {

inline JSONValue row(std::initializer_list<JSONObject::Member> members) { return JSONValue(JSONObject(members)); }

// Keeps the order and any repeats, so comparing the result with a list checks sorting and count as
// well as membership.
inline std::vector<std::string> eventIds(const std::vector<CalendarEvent>& events) {
    std::vector<std::string> ids;
    for (const CalendarEvent& event : events) ids.push_back(event.id);
    return ids;
}

}  // namespace vevu::fixtures::calendar
