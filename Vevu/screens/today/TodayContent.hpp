// Everything the Today page shows, worked out from the model's values, now
// and the user's calendar: the dated greeting, the pressure line, the
// commitments, the awaits to check on and to sweep, the day's schedule with
// its meetings' awaits, and the thoughts worth remembering. The page keeps
// nothing between redraws; it calls derive() again each time.
//
// Commitments come from the visible todos (no awaits, none of an archived
// thought); the check-on and sweep lists and the meetings' awaits from all
// awaits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Brain.hpp"
#include "model/Note.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/AwaitsToday.hpp"
#include "planning/CalendarEvent.hpp"
#include "planning/TodayBriefing.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct TodayInputs {
    const std::vector<Note>& notes;
    const std::vector<Todo>& todos;   // every todo and await of the vault
    const std::vector<Todo>& awaits;  // the awaits among them
    const std::vector<CalendarEvent>& events;
    const std::vector<CalendarEvent>& referenceEvents;
    const std::vector<VaultPerson>& people;
    const std::vector<Brain>& brains;
    const std::optional<SnapshotSettings>& settings;
    const std::optional<std::string>& preferredName;
    double now = 0;  // ms since 1970, the start of the current minute
    const time::Calendar& calendar;
    std::string_view webDomain;  // where calendars are connected, for the empty schedule
};

// One row of the schedule.
struct ScheduleEntry {
    CalendarEvent event;
    bool reference = false;
    bool happening = false;               // shows "Now"
    std::optional<MeetingAwaits> awaits;  // none for a reference event or a meeting without any

    bool operator==(const ScheduleEntry&) const = default;
};

struct TodayContent {
    double now = 0;
    std::string dateHeader;  // "MONDAY, DECEMBER 14"
    std::string greeting;

    TodayPressure pressure;
    std::optional<Todo> pressureTodo;

    std::string commitmentsMeta;  // "2 selected · 1 suggested", "None due"
    std::vector<TodayCommitment> commitments;

    std::string checkOnMeta;  // "3 waiting"; the panel shows only with awaits
    std::vector<Todo> checkOn;

    std::string sweepTitle;  // the panel shows only with awaits
    std::vector<Todo> sweep;

    std::string scheduleMeta;  // "No calendar yet", "Mon, Dec 14 · 2h 15m open"
    std::vector<ScheduleEntry> schedule;
    std::string scheduleEmpty;  // the connect-a-calendar line

    std::vector<TodayMemory> remembering;

    [[nodiscard]] bool showsCheckOn() const { return !checkOn.empty(); }
    [[nodiscard]] bool showsSweep() const { return !sweep.empty(); }

    bool operator==(const TodayContent&) const = default;
};

namespace today_page {

inline constexpr std::string_view commitmentsTitle = "Today's commitments";
inline constexpr std::string_view commitmentsEmpty = "Nothing is due today. Open work still lives in Todos.";
inline constexpr std::string_view checkOnTitle = "Check on";
inline constexpr std::string_view sweepMeta = "Weekly check";
inline constexpr std::string_view scheduleTitle = "Schedule";
inline constexpr std::string_view rememberingTitle = "Worth remembering";
inline constexpr std::string_view rememberingMeta = "Context";
inline constexpr std::string_view rememberingEmpty = "Related vevus will show up here when they touch today's work.";
inline constexpr std::string_view notNowTitle = "Not now";

// The start of the minute of a wall time.
[[nodiscard]] double minuteStart(double ms);

// "None due"; "2 selected"; "2 selected · 1 suggested".
[[nodiscard]] std::string commitmentsMeta(const std::vector<TodayCommitment>& commitments);

// A timed event going on now: started at or before now, ending after it.
[[nodiscard]] bool showsNow(const CalendarEvent& event, double now);

// "MONDAY, DECEMBER 14" in the calendar's locale and zone.
[[nodiscard]] std::string dateHeader(double now, const time::Calendar& calendar);

// "Connect a calendar in Settings on app.example.com and meetings land here."
[[nodiscard]] std::string scheduleEmptyLine(std::string_view webDomain);

[[nodiscard]] TodayContent derive(const TodayInputs& inputs);

}  // namespace today_page
}  // namespace vevu
