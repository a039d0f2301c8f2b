// The Today page's content: the todos the user is committed to today (with
// why and where from), the day's events, the free time left in the working
// day, thoughts worth remembering today, and one line naming the day's main
// tension or saying that the day is calm.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Brain.hpp"
#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct TodayCommitment {
    Todo todo;
    std::string reason;       // why it is on today's list
    std::string sourceLabel;  // the capture channel or the brain's name
    bool suggested = false;   // a proposed todo the briefing suggests

    bool operator==(const TodayCommitment&) const = default;
};

struct TodayMemory {
    std::string noteId;
    std::string title;  // the note's title made readable
    std::string body;   // one line of the note, at most 160 characters

    bool operator==(const TodayMemory&) const = default;
};

struct TodayPressure {
    enum class Kind { pressure, calm };

    Kind kind = Kind::calm;
    std::string title;
    std::string body;

    bool operator==(const TodayPressure&) const = default;
};

// "pressure", "calm".
[[nodiscard]] std::string_view rawValue(TodayPressure::Kind kind) noexcept;

struct TodayBriefing {
    std::vector<TodayCommitment> commitments;  // at most 8
    std::vector<CalendarEvent> events;         // those touching today, by start, then title
    std::vector<CalendarEvent> allDayEvents;
    std::vector<CalendarEvent> timedEvents;
    std::int64_t openMinutes = 0;          // free minutes left in today's working window
    std::vector<TodayMemory> remembering;  // at most 5
    TodayPressure pressure;

    // "Good morning." before noon, "Good afternoon, Ann." from 12 to 16,
    // "Good evening" from 17.
    [[nodiscard]] static std::string greeting(const std::optional<std::string>& name, double now,
                                              const time::Calendar& calendar);

    // "0m", "59m", "8h", "7h 30m"; below one minute counts as none.
    [[nodiscard]] static std::string duration(std::int64_t minutes);

    // "2h 15m open".
    [[nodiscard]] std::string openLabel() const;

    // The todo the pressure line is about: the first commitment, not a
    // suggested one, whose plain title begins the pressure's title, else
    // its body; none for a calm day.
    [[nodiscard]] std::optional<Todo> pressureTodo() const;

    bool operator==(const TodayBriefing&) const = default;
};

namespace TodayBriefingQuery {

// The whole briefing from the decrypted vault.
[[nodiscard]] TodayBriefing build(const std::vector<Note>& notes, const std::vector<Todo>& todos,
                                  const std::vector<CalendarEvent>& events, const std::vector<VaultPerson>& people,
                                  const std::vector<Brain>& brains, double now, const time::Calendar& calendar);

// An open todo due on a day before today.
[[nodiscard]] bool isOverdue(const Todo& todo, double now, const time::Calendar& calendar);
// An open todo due on the day of `now`.
[[nodiscard]] bool isDueToday(const Todo& todo, double now, const time::Calendar& calendar);

// Why the todo is on today's list: how long it is overdue, the event it sits
// next to, a line of its thought, or "Due today.".
[[nodiscard]] std::string reason(const Todo& todo, const std::vector<CalendarEvent>& events,
                                 const std::vector<Note>& notes, double now, const time::Calendar& calendar);

// The live notes tied to the event or sharing a keyword with its title.
[[nodiscard]] std::vector<Note> relatedNotes(const CalendarEvent& event, const std::vector<Note>& notes);

}  // namespace TodayBriefingQuery
}  // namespace vevu
