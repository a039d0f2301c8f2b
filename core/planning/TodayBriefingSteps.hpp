// The steps the Today briefing is built from, for the briefing's own files
// and their tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/Brain.hpp"
#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"
#include "planning/TodayBriefing.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::TodayBriefingQuery {

// --- Words ----------------------------------------------------------------------

// The words of a text that can tie two texts together: lower-cased runs of
// a-z and 0-9 (any other character separates), longer than 3 characters and
// not a stop word; in order, repeats kept.
[[nodiscard]] std::vector<std::string> keywords(std::string_view text);

// The keywords of some texts, to ask whether another text shares one.
class KeywordSet {
public:
    KeywordSet() = default;
    explicit KeywordSet(std::string_view text) { add(text); }

    void add(std::string_view text);
    [[nodiscard]] bool contains(const std::string& word) const { return words_.contains(word); }
    // Some keyword of the text is in the set.
    [[nodiscard]] bool sharedBy(std::string_view text) const;

private:
    std::unordered_set<std::string> words_;
};

// How many keywords of `first` (repeats counted) are keywords of `second`.
[[nodiscard]] std::size_t sharedWordCount(std::string_view first, std::string_view second);

// The title without its hashtags ("#work Send invoice" -> "Send invoice"),
// single-spaced; the title unchanged when nothing else is left.
[[nodiscard]] std::string plainTitle(std::string_view title);

// The first trimmed line of the text that is not the title, else the whole
// text trimmed; at most 160 characters.
[[nodiscard]] std::string snippet(std::string_view text, std::string_view title);

// The time of day in the calendar's short time style ("9:30 AM").
[[nodiscard]] std::string clockText(double ms, const time::Calendar& calendar);

// --- Labels -----------------------------------------------------------------------

// The thought's capture channel ("Email", "SMS", ...), else the brain's
// name, else "Task".
[[nodiscard]] std::string sourceLabel(const Todo& todo, const std::vector<Note>& notes,
                                      const std::vector<Brain>& brains);

// --- Time -------------------------------------------------------------------------

struct Window {
    double start = 0;
    double end = 0;

    bool operator==(const Window&) const = default;
};

// Today's working window: 09:00 to 18:00, widened to the events, kept within
// the day, and at least 6 hours long where the day allows (else 8 hours).
[[nodiscard]] Window dayWindow(const std::vector<CalendarEvent>& events, double now, const time::Calendar& calendar);

// The minutes between `from` and `to` that no event covers, rounded.
[[nodiscard]] std::int64_t openMinutes(const std::vector<CalendarEvent>& events, double from, double to);

// --- Notes and the pressure line ------------------------------------------------------

// At most five live notes worth remembering today: tied to one of the
// events, dated today, sharing a keyword with an event's title, or about a
// person who attends; none archived, none that a listed todo belongs to, no
// habit notes.
[[nodiscard]] std::vector<TodayMemory> remembering(const std::vector<Note>& notes,
                                                   const std::vector<CalendarEvent>& events,
                                                   const std::vector<VaultPerson>& people,
                                                   const std::vector<Todo>& todos, double now,
                                                   const time::Calendar& calendar);

// The day's main tension, or a calm line (a prep note is a live one).
[[nodiscard]] TodayPressure pressure(const std::vector<Todo>& overdue, const std::vector<Todo>& dueToday,
                                     const std::vector<CalendarEvent>& events, const std::vector<Note>& notes,
                                     std::int64_t openMinutes, double now, const time::Calendar& calendar);

}  // namespace vevu::TodayBriefingQuery
