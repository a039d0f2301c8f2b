// Awaits and meetings for the await and Today tests, in New York.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Todo.hpp"
#include "planning/CalendarEvent.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::fixtures::awaits {

constexpr double kNow = kWednesday10;
constexpr double kToday = localMs(2025, 6, 11, 0, 0, -4);
constexpr double kTomorrow = localMs(2025, 6, 12, 0, 0, -4);
constexpr double kDayAfter = localMs(2025, 6, 13, 0, 0, -4);
// Saturday 14 June 2025, 08:00: the day an await is checked on.
constexpr double kCheckOn = localMs(2025, 6, 14, 8, 0, -4);

// 10:00 in New York on a day of June 2025.
constexpr double juneAt(int day, int hour = 10, int minute = 0) { return localMs(2025, 6, day, hour, minute, -4); }

// An active await made and waited on since `since`.
inline Todo activeAwait(std::string id, double since, std::string title = "Contract") {
    Todo todo = openTodoMadeAt(since, std::move(id), std::move(title));
    todo.kind = "await";
    todo.status = TodoStatus::waiting();
    todo.waitingSince = since;
    return todo;
}

inline Todo awaitOn(std::string id, double since, std::vector<std::string> personIds, std::string title = "Contract") {
    Todo todo = activeAwait(std::move(id), since, std::move(title));
    todo.personIds = std::move(personIds);
    return todo;
}

inline CalendarEvent meeting(std::string id, std::string title, double start, double end,
                             std::vector<CalendarAttendee> attendees = {}) {
    CalendarEvent event;
    event.id = std::move(id);
    event.accountId = "account-1";
    event.title = std::move(title);
    event.startAt = start;
    event.endAt = end;
    event.attendees = std::move(attendees);
    return event;
}

inline CalendarAttendee invitee(std::string email, std::optional<std::string> name = std::nullopt) {
    return CalendarAttendee{std::move(email), std::move(name), std::nullopt};
}

}  // namespace vevu::fixtures::awaits
