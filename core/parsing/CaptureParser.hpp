// The inline syntax a user types into a capture:
//   #tag or #a/b/c     a tag path (1 to 3 levels), kept in the text
//   @name              a person, kept in the text
//   /brain or /a/b     the brain to file into, removed
//   !2025-03-04        the capture's day, removed
//   ~daily ~weekly ~monthly   a repeat (makes the capture a todo), removed
//   "todo:" or "[ ]"   at the start: a todo
//   "await:", "waiting:" or "park:" at the start: an await
// Code spans and fenced blocks are never read for syntax. Natural-language
// dates are not read here (see WhenParser).
//
// Pure functions: the calendar (with its zone) in which day markers are read
// is an argument, never the process's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parsing/CaptureReading.hpp"
#include "parsing/ParsedCapture.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::CaptureParser {

// Optional leading white space, "todo:" or an empty check box ("[ ]", perhaps
// after "-", "*" or "+" and white space), then white space (taken) or a
// non-blank character (not taken). Searched case-insensitively.
inline constexpr std::string_view todoTrigger = R"(^\s*(?:todo:|(?:[-*+]\s+)?\[ \])(?:\s+|(?=\S)))";
// Optional leading white space, "await", "waiting" or "park" and a colon, then
// white space (taken) or a non-blank character (not taken).
inline constexpr std::string_view awaitTrigger = R"(^\s*(await|waiting|park):(?:\s+|(?=\S)))";

// Reads a capture text. `awaits` switches the await triggers on;
// `laterAwaits` (only with `awaits`) lets lines after the first be await
// lines. Never fails.
[[nodiscard]] ParsedCapture parse(std::string_view text, const time::Calendar& calendar, bool awaits = false,
                                  bool laterAwaits = false);

// The whole text and its lines, each read once. `laterAwaits` applies to the
// whole text as in parse(); await triggers are on.
[[nodiscard]] CaptureReading read(std::string_view text, const time::Calendar& calendar, bool laterAwaits);

// One result per todo line outside code (a line starting with a todo trigger
// or carrying a repeat marker), each line parsed on its own.
[[nodiscard]] std::vector<ParsedCapture> todoLines(std::string_view text, const time::Calendar& calendar,
                                                   bool awaits = false);

// One result per await line outside code: the first line, and later lines
// too with `laterAwaits`. Empty when `awaits` is off.
[[nodiscard]] std::vector<ParsedCapture> awaitLines(std::string_view text, const time::Calendar& calendar, bool awaits,
                                                    bool laterAwaits);

// The lines that are neither fence lines nor inside a fence, untrimmed.
[[nodiscard]] std::vector<std::string> linesOutsideCode(std::string_view text);

// A tag name that is really a colour code: 3, 6 or 8 hexadecimal digits.
[[nodiscard]] bool isHashColor(std::string_view name);
// A tag name that is really a short number: 1 to 3 ASCII digits.
[[nodiscard]] bool isHashNumber(std::string_view name);

// 12:00 on the day "YYYY-MM-DD" names, in the calendar's zone, in whole ms
// since 1970; nullopt when the text names no real day.
[[nodiscard]] std::optional<double> parseIsoDay(std::string_view day, const time::Calendar& calendar);

// Rewrites every day marker outside code to `iso`, or removes them (with the
// one space after a marker that starts a line, or the spaces before any other)
// when `iso` is absent. A text without a day marker comes back unchanged.
[[nodiscard]] std::string setDate(std::string_view text, const std::optional<std::string>& iso);

// The instant's day in the calendar as "YYYY-MM-DD", for `setDate`.
[[nodiscard]] std::string isoDay(double ms, const time::Calendar& calendar);

}  // namespace vevu::CaptureParser
