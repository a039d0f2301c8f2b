// The awaits part of the Today screen: the awaits to check on now, the
// weekly sweep of awaits without a check-on date, and, under each of today's
// meetings still to come, the awaits waiting on people who attend it, so the
// user can ask there.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/Note.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

// An await to raise in a meeting, with the line that names who attends and
// what is awaited: "Still waiting on Ann and Bo: the contract (3 days)".
struct MeetingAwait {
    Todo todo;
    std::string line;

    bool operator==(const MeetingAwait&) const = default;
};

// The first few awaits of one meeting and how many more matched it.
struct MeetingAwaits {
    std::vector<MeetingAwait> items;
    std::int64_t more = 0;

    bool operator==(const MeetingAwaits&) const = default;
};

struct AwaitsToday {
    std::vector<Todo> checkOn;  // active awaits that need checking now, in check-on order
    std::vector<Todo> sweep;    // active awaits without a check-on date; empty when no sweep is due
    // By event id; meetings without awaits to raise have no entry.
    std::map<std::string, MeetingAwaits> meetingAwaits;

    bool operator==(const AwaitsToday&) const = default;
};

namespace Awaits {

// The sweep is on unless the settings turn it off.
[[nodiscard]] bool sweepEnabled(const std::optional<SnapshotSettings>& settings);

// The sweep's weekday, 0 (Sunday) to 6; Monday unless the settings hold a
// day in that range.
[[nodiscard]] int sweepDay(const std::optional<SnapshotSettings>& settings);

// On the sweep day, unless dismissed today: the active awaits without a
// check-on date whose wait began before today, in check-on order.
[[nodiscard]] std::vector<Todo> sweep(const std::vector<Todo>& todos, const std::optional<SnapshotSettings>& settings,
                                      double now, const time::Calendar& calendar);

// For each of the day's events still going on or to come, the active awaits
// on people who attend it, by oldest wait; an await shows under the first
// such event only.
[[nodiscard]] std::map<std::string, MeetingAwaits> meetingAwaits(const std::vector<CalendarEvent>& events,
                                                                 const std::vector<Todo>& awaits,
                                                                 const std::vector<VaultPerson>& people, double now,
                                                                 const time::Calendar& calendar);

// All three parts; awaits of archived thoughts are left out of each.
[[nodiscard]] AwaitsToday today(const std::vector<Todo>& todos, const std::vector<Note>& notes,
                                const std::vector<CalendarEvent>& events, const std::vector<VaultPerson>& people,
                                const std::optional<SnapshotSettings>& settings, double now,
                                const time::Calendar& calendar);

}  // namespace Awaits
}  // namespace vevu
