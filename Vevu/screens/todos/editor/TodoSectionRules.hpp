// The todo editor's date, reminder and organize rules, without widgets: what
// a switch asks for, what the footers say and which tags are shown and
// offered. The sections draw from these on every redraw.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::TodoSectionRules {

inline constexpr double hourMs = 3'600'000;

// A stored time the pickers and the writes can take: finite and within
// the time layer's range. Others are shown as the pickers can, but never
// used to work out a new time.
[[nodiscard]] bool usableTime(std::optional<double> ms);

// The reminder the "Remind me" switch asks for when turned on: the due
// when it is a usable time strictly later than now, else an hour from now.
// Whole milliseconds.
[[nodiscard]] double reminderWhenTurnedOn(const Todo& todo, double now);

// The reminder section's footer for the active reminder: none without one;
// "Vevu reminds you " and the time relative to now (a named day where the
// locale has one) when it is later than now; else the line that it has
// passed. A time the relative writer cannot read keeps the first line's
// meaning without its date.
[[nodiscard]] std::optional<std::string> reminderFooter(std::optional<double> reminder, double now,
                                                        const time::Calendar& calendar);
inline constexpr const char* passedFooter = "That time has passed. Pick a new one to be reminded again.";
inline constexpr const char* remindsPrefix = "Vevu reminds you ";
inline constexpr const char* remindsWithoutDate = "Vevu reminds you at the time above.";

// The value of the read-only repeat row of a rule the picker cannot show:
// its label, or "Custom", then ", edit on the web".
[[nodiscard]] std::string readOnlyRepeat(const Todo& todo, const std::optional<std::string>& weekStart);

// The todo's tags in its own order; ids the catalog does not hold are
// skipped (and kept in the todo).
[[nodiscard]] std::vector<Tag> tagsOf(const Todo& todo, const std::vector<Tag>& catalog);
// The catalog's tags the todo does not carry, by name without regard to
// case in the calendar's locale.
[[nodiscard]] std::vector<Tag> tagsToOffer(const Todo& todo, const std::vector<Tag>& catalog,
                                           const std::string& locale);
// Whether the catalog holds a tag the todo does not carry: "Add a tag" shows
// only then. Asked on every redraw, so it neither sorts nor searches the
// todo's ids once per tag.
[[nodiscard]] bool hasTagToOffer(const Todo& todo, const std::vector<Tag>& catalog);
// The todo's tag ids without every occurrence of `tagId`, or with it
// appended; built from the todo's ids, so ids of tags not in the catalog
// stay.
[[nodiscard]] std::vector<std::string> tagIdsWithout(const Todo& todo, const std::string& tagId);
[[nodiscard]] std::vector<std::string> tagIdsWith(const Todo& todo, const std::string& tagId);

inline constexpr const char* fromThoughtFooter = "A todo from a thought stays in that thought's brain.";

}  // namespace vevu::TodoSectionRules
