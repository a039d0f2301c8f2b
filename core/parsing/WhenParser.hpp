// English date and time phrases in a capture: "call mom tomorrow at 5pm",
// "dentist march 3rd", "standup mon 9am", "ping in 2 hours".
//
// Vocabulary: in N minutes/hours/days/weeks; today, tonight, tomorrow; next
// week, next month; month names and abbreviations with a day (and a year);
// weekday names and abbreviations; ISO and month-first numeric dates; times
// with am/pm ("5pm", "5:30 p.m.") or after "at"/"@" on the 24-hour clock.
// Only the first accepted phrase of each sort is taken.
//
// Pure: `now` and the calendar (zone and rules of every date computation) are
// arguments, never read from the process.
#pragma once

#include <optional>
#include <string_view>

#include "parsing/ParsedWhen.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::WhenParser {

// The hour of day a phrase that names only a day gets when the caller's hour
// is out of range.
inline constexpr int defaultHour = 8;

// The instant the text names, read against `now`; nothing when it names no
// date or time (or `now` is not a time the calendar can read).
// `defaultHourOfDay` is the hour for a day without a time: outside 0-23 it
// becomes `defaultHour`.
[[nodiscard]] std::optional<ParsedWhen> parse(std::string_view text, double now, int defaultHourOfDay,
                                              const time::Calendar& calendar);

}  // namespace vevu::WhenParser
