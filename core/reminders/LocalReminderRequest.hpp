// A planned reminder as a notification request, and the fire time read back
// from a pending one: exactly from its user info ("vevu.fireAt", seconds), or
// roughly from its calendar minute. Times are seconds since 1970.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/time/Calendar.hpp"
#include "reminders/LocalReminder.hpp"
#include "reminders/LocalReminderTiming.hpp"
#include "reminders/NotificationCenter.hpp"

namespace vevu {

// The interruption level the reminder asks for.
[[nodiscard]] InterruptionLevel interruptionLevelOf(const LocalReminder& reminder) noexcept;

// The request for the reminder with the given trigger: its request id, title,
// body, user info, category, level, the note id as thread and the default
// sound. A calendar trigger takes the year, month, day, hour and minute of
// the fire time in `calendar` (the seconds are dropped); absent when the
// calendar cannot read the fire time. An interval is never under a second.
[[nodiscard]] std::optional<NotificationRequest> makeReminderRequest(const LocalReminder& reminder,
                                                                     LocalReminderTiming::Trigger trigger,
                                                                     const time::Calendar& calendar);

// The fire time the request was made for: "vevu.fireAt" of its user info as
// a finite number or decimal text. Absent for anything else.
[[nodiscard]] std::optional<double> storedFireAt(const NotificationRequest& request) noexcept;

// The start of the calendar trigger's minute in `calendar`; absent for
// another trigger or a minute that names no time.
[[nodiscard]] std::optional<double> calendarFireAt(const NotificationRequest& request, const time::Calendar& calendar);

// What the armed list records for a request: the identifier, "|" and the
// fire time in whole seconds (halves away from zero), as
// LocalReminder::armSignature writes it; the bare identifier when the time is
// unknown or has no whole second in 64 bits.
[[nodiscard]] std::string armSignatureOf(std::string_view identifier, std::optional<double> fireAt);

// The request id an armed-list element names: the text before its first
// "|", the whole text without one; empty for an empty element.
[[nodiscard]] std::string_view armedIdPart(std::string_view element) noexcept;

}  // namespace vevu
