// Every sentence shown about an await: the check-on label, the line after an
// await was started, the row summary, the line of an await to check, the
// history line of an ended one, the label of a todo back from being an
// await, the weekly sweep's title and the check-on reminder's text. The
// texts are English; only the day label follows the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/AwaitTarget.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::Awaits {

// --- Building blocks ------------------------------------------------------------

// The abbreviated month and the day ("Dec 15" in English, "15. Dez." in
// German) in the user's locale and the calendar's zone.
[[nodiscard]] std::string formatDay(double ms, const time::Calendar& calendar);

// "", "Ann", "Ann and Bo", "Ann and 3 others".
[[nodiscard]] std::string namesLabel(const std::vector<std::string>& names);

// The people's first names joined by namesLabel.
[[nodiscard]] std::string peopleNames(const std::vector<VaultPerson>& people);

// The name of what is waited on: first names, the meeting's title ("an
// event" when it has none or is gone), the label; "" when parked.
[[nodiscard]] std::string targetName(const AwaitTarget& target);

// "1 day", "13 days"; from 14 days on whole weeks, rounded ("2 weeks").
[[nodiscard]] std::string spanLabel(std::int64_t days);

// --- Lines ------------------------------------------------------------------------

// "No check date", "Check overdue since Mar 4", "Check on today", "Check on
// tomorrow", "Check on Mar 9".
[[nodiscard]] std::string checkOnLabel(const Todo& todo, double now, const time::Calendar& calendar);

// "Waiting on Ann. It's on Awaits now. Check on Mar 9."
[[nodiscard]] std::string startedLine(const Todo& todo, const AwaitTarget& target, double now,
                                      const time::Calendar& calendar);

// "Waiting on Ann · 3 days · chased twice".
[[nodiscard]] std::string summary(const Todo& todo, const AwaitTarget& target, double now,
                                  const time::Calendar& calendar);

// The meeting-over line when the await's meeting has ended, else the summary
// and the check-on label in lower case.
[[nodiscard]] std::string checkOnLine(const Todo& todo, const std::vector<VaultPerson>& people,
                                      const std::vector<CalendarEvent>& events, double now,
                                      const time::Calendar& calendar);

// "Standup is over. Time to follow up."
[[nodiscard]] std::string eventOverLine(const CalendarEvent& event);

// The history line: "Got it · waited 3 days, chased once", "Dropped · after
// 2 weeks", "Became a todo".
[[nodiscard]] std::string outcome(const Todo& todo, const time::Calendar& calendar);

// "Back from Ann after 3 days" for a todo that was an await; none for an
// await or a todo that never was one.
[[nodiscard]] std::optional<std::string> backFromLabel(const Todo& todo, const AwaitTarget& target,
                                                       const time::Calendar& calendar);

// The text of the reminder that fires at `at` to check on the await.
[[nodiscard]] std::string checkOnReminderCopy(const Todo& todo, const AwaitTarget& target, double at,
                                              const time::Calendar& calendar);

// "1 Await has no check date", "4 Awaits have no check date".
[[nodiscard]] std::string sweepTitle(std::int64_t count);

}  // namespace vevu::Awaits
