// The wording of reminders, made from what the user typed: the bare action
// of a todo ("call Bob" out of "Remind me to call Bob tomorrow."), the
// reminder sentence built on it ("Don't forget to call Bob"), and the
// channel a reminder goes out on by default for a note's source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/NoteSource.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::ReminderCopy {

// The action phrase of a text: a date phrase, the trigger words "remind me
// to" / "don't forget to" and a leading "to" removed, trailing "." and "!"
// dropped, the first character lower-cased. Only the first line counts. A
// text that holds nothing else falls back to its own first line; a blank text
// gives "". The date phrase is read against `now` and `calendar`, which
// default to the wall clock and the user's current calendar.
[[nodiscard]] std::string subject(std::string_view from, std::optional<double> now = std::nullopt,
                                  const std::optional<time::Calendar>& calendar = std::nullopt);

// "Don't forget to " and the subject, never doubling a subject that already
// starts with those words.
[[nodiscard]] std::string make(std::string_view from, std::optional<double> now = std::nullopt,
                               const std::optional<time::Calendar>& calendar = std::nullopt);

// "sms" for sms, "api" for api, "push" for mobile, "email" for the rest.
[[nodiscard]] std::string defaultChannel(NoteSource source);

}  // namespace vevu::ReminderCopy
