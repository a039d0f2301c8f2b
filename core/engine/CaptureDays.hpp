// The day arithmetic of capture builds and previews: moving a date to the
// reminder hour, the line a thought is dated by, and which inlets may start
// awaits below the first line.
#pragma once

#include <string>
#include <string_view>

#include "model/NoteSource.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::CaptureEngine {

// The hour of day a date without a time is moved to when the user has not
// chosen one, or chose one outside 0-23.
inline constexpr int defaultHour = 8;

// The hour a capture uses: `hour` when it lies in 0-23, else defaultHour.
[[nodiscard]] int usableHour(int hour) noexcept;

// The same local day at `hour`:00:00 (a skipped wall time moves to the next
// valid one, a repeated one takes the first), cut to whole milliseconds. The
// time is kept when the calendar cannot place it.
[[nodiscard]] double dueOnDay(double ms, int hour, const time::Calendar& calendar);

// The part of a thought its date is read from: its first non-blank line when
// it has two or more such lines, else the whole text. Lines are split at
// line feeds and kept untrimmed.
[[nodiscard]] std::string thoughtDateText(std::string_view text);

// Whether lines below the first may start awaits in a capture from this
// source: not for text messages, mail and the service interface, where a
// quoted "waiting:" further down is not the sender's instruction.
[[nodiscard]] bool readsLaterAwaits(NoteSource source) noexcept;

}  // namespace vevu::CaptureEngine
