/*
 * Builds the lines shown for an await by joining small pieces: a subject made from the target, a
 * span in days or weeks, a chase count and a check-on label. Spans count calendar days from the
 * start of the wait, so a wait that began late last evening already reads as one day. A span below
 * one day is worded differently or left out, line by line.
 */
#include "planning/AwaitTexts.hpp"

#include <variant>

#include "model/VevuTime.hpp"
#include "parsing/ReminderCopy.hpp"
#include "people/ContactRules.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/Awaits.hpp"
#include "planning/CalendarEvents.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Split.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::Awaits {

namespace {

constexpr std::int64_t kDaysPerWeek = 7;
// Because weeks start at 14 days, the smallest result is 2 and the weeks text needs no singular.
constexpr std::int64_t kFirstSpanInWeeks = 14;

// Takes over the call operator of each lambda, so std::visit picks one by the alternative held. A
// new alternative in AwaitTarget that no lambda accepts stops the build instead of slipping
// through.
template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
// Lets `Overloaded{...}` work out its base types from the lambdas, whose types cannot be written
// out.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// The meeting's title, trimmed, or `fallback` when that leaves nothing.
std::string eventTitle(const CalendarEvent& event, std::string_view fallback) {
    std::string title = text::trimSpacesAndLineEnds(event.title);
    return title.empty() ? std::string(fallback) : title;
}

// "once", "twice", "3 times".
std::string chaseCount(std::int64_t count) {
    if (count == 1) return "once";
    if (count == 2) return "twice";
    return std::to_string(count) + " times";
}

std::string subjectOf(const AwaitTarget& target) {
    return target.isParked() ? "Parked" : "Waiting on " + targetName(target);
}

// Gives 0 when `until` lies on an earlier day than the start, so callers test for at least 1
// before naming a span.
std::int64_t daysWaited(const Todo& todo, double until, const time::Calendar& calendar) {
    return daysBetween(todo.awaitStartedAt(), until, calendar);
}

}  // namespace

std::string formatDay(double ms, const time::Calendar& calendar) {
    // The skeleton only names the wanted fields; the locale decides their order and punctuation.
    return time::formatSkeleton(ms, "MMMd", VevuTime::locale(), calendar.zoneId());
}

std::string namesLabel(const std::vector<std::string>& names) {
    switch (names.size()) {
        case 0: return "";
        case 1: return names[0];
        case 2: return names[0] + " and " + names[1];
        default: return names[0] + " and " + std::to_string(names.size() - 1) + " others";
    }
}

std::string peopleNames(const std::vector<VaultPerson>& people) {
    std::vector<std::string> firstNames;
    firstNames.reserve(people.size());
    for (const VaultPerson& person : people) {
        std::string name = PeopleRules::stripEdgeQuotes(person.name);
        // When stripping the quotes leaves nothing, the name is used as it was written, only
        // trimmed.
        if (name.empty()) name = text::trimSpacesAndLineEnds(person.name);
        std::optional<std::string> first = text::firstWord(name);
        // A name without a first word is still added, so the count of "others" matches the number
        // of people.
        firstNames.push_back(first ? std::move(*first) : std::move(name));
    }
    return namesLabel(firstNames);
}

std::string targetName(const AwaitTarget& target) {
    return std::visit(Overloaded{
                          [](const AwaitTarget::People& p) { return peopleNames(p.people); },
                          [](const AwaitTarget::Event& e) {
                              return e.event ? eventTitle(*e.event, "an event") : std::string("an event");
                          },
                          [](const AwaitTarget::Thing& t) { return t.label; },
                          [](const AwaitTarget::Parked&) { return std::string(); },
                      },
                      target.value);
}

std::string spanLabel(std::int64_t days) {
    if (days == 1) return "1 day";
    if (days < kFirstSpanInWeeks) return std::to_string(days) + " days";
    // Whole weeks, halves rounded up: a remainder of 4 days or more is
    // past the half.
    const std::int64_t weeks = days / kDaysPerWeek + (days % kDaysPerWeek >= 4 ? 1 : 0);
    // For example, 17 days are 2 weeks and 3 days and give "2 weeks"; 18 days leave 4 and give "3
    // weeks".
    return std::to_string(weeks) + " weeks";
}

std::string checkOnLabel(const Todo& todo, double now, const time::Calendar& calendar) {
    if (!todo.followUpAt) return "No check date";
    const double at = *todo.followUpAt;
    // The tests run from the earliest bound to the latest, and each relies on the ones before it
    // having failed. Overdue means before today began: a check-on time of 9:00 still reads "today"
    // at 17:00.
    if (at < calendar.startOfDay(now).value_or(now)) return "Check overdue since " + formatDay(at, calendar);
    if (at < startOfNextDay(now, calendar)) return "Check on today";
    // The bound is the end of tomorrow, found by calendar days and not by adding 24 hours, so a
    // clock change does not shift it.
    if (at < startOfNextDay(addingDays(1, now, calendar), calendar)) return "Check on tomorrow";
    return "Check on " + formatDay(at, calendar);
}

std::string startedLine(const Todo& todo, const AwaitTarget& target, double now, const time::Calendar& calendar) {
    std::string line = subjectOf(target);
    // A label may bring its own end mark: "Waiting on the answer?" gets no further full stop.
    const char last = line.empty() ? '\0' : line.back();
    if (last != '.' && last != '!' && last != '?') line += '.';
    return line + " It's on Awaits now. " + checkOnLabel(todo, now, calendar) + ".";
}

std::string summary(const Todo& todo, const AwaitTarget& target, double now, const time::Calendar& calendar) {
    const std::int64_t days = daysWaited(todo, now, calendar);
    std::string line = subjectOf(target) + " \u00B7 " + (days >= 1 ? spanLabel(days) : "since today");
    if (todo.followUpCount && *todo.followUpCount > 0) line += " \u00B7 chased " + chaseCount(*todo.followUpCount);
    return line;
}

std::string checkOnLine(const Todo& todo, const std::vector<VaultPerson>& people,
                        const std::vector<CalendarEvent>& events, double now, const time::Calendar& calendar) {
    // The reason alone is not enough, as the line needs the meeting's title; if the meeting is not
    // found, the summary is used.
    if (checkOnReason(todo, events, now, calendar) == CheckOnReason::event) {
        if (const std::optional<CalendarEvent> meeting = event(todo, events)) return eventOverLine(*meeting);
    }
    // The whole label is lowered, month included: "Check on Mar 9" becomes "check on mar 9".
    return summary(todo, target(todo, people, events), now, calendar) + " \u00B7 " +
           text::lowercased(checkOnLabel(todo, now, calendar));
}

std::string eventOverLine(const CalendarEvent& event) {
    return eventTitle(event, "The event") + " is over. Time to follow up.";
}

std::string outcome(const Todo& todo, const time::Calendar& calendar) {
    const double end = todo.awaitEndedAt.value_or(todo.completedAt.value_or(todo.updatedAt));
    const std::int64_t days = daysWaited(todo, end, calendar);
    if (!todo.isAwait()) return days < 1 ? "Became a todo" : "Became a todo \u00B7 after " + spanLabel(days);
    if (todo.status.rawValue() == "dismissed") return days < 1 ? "Dropped" : "Dropped \u00B7 after " + spanLabel(days);
    // Reached by an await of whatever other status, so a still active one would read as answered
    // too; pass ended awaits only.
    std::string line = "Got it \u00B7 " + (days >= 1 ? "waited " + spanLabel(days) : std::string("same day"));
    if (todo.followUpCount && *todo.followUpCount >= 1) line += ", chased " + chaseCount(*todo.followUpCount);
    return line;
}

std::optional<std::string> backFromLabel(const Todo& todo, const AwaitTarget& target, const time::Calendar& calendar) {
    // Both tests are needed: `gotIt` and `drop` set `awaitEndedAt` as well but leave the kind in
    // place.
    if (todo.isAwait() || !todo.awaitEndedAt) return std::nullopt;
    const std::string from = target.isParked() ? "" : " from " + targetName(target);
    const std::int64_t days = daysWaited(todo, *todo.awaitEndedAt, calendar);
    if (days > 0) return "Back" + from + " after " + spanLabel(days);
    return "Back" + from;
}

std::string checkOnReminderCopy(const Todo& todo, const AwaitTarget& target, double at,
                                const time::Calendar& calendar) {
    const std::string subject = ReminderCopy::subject(todo.title, at, calendar);
    return std::visit(Overloaded{
                          [&](const AwaitTarget::People& p) {
                              std::string copy = "Still waiting on " + peopleNames(p.people) + ": " + subject;
                              // The span runs to the time the reminder fires, not to when its text
                              // is made: a wait begun on Monday with a reminder on Thursday says
                              // "3 days".
                              const std::int64_t days = daysWaited(todo, at, calendar);
                              if (days >= 1) copy += " (" + spanLabel(days) + ")";
                              return copy;
                          },
                          [&](const AwaitTarget::Event& e) {
                              // The meeting is called over only if it has ended by `at`; one that
                              // ends later, or is not at hand, gets the neutral text.
                              if (e.event && CalendarEvents::eventEndLocal(*e.event, calendar) <= at) {
                                  return eventTitle(*e.event, "The event") + " is over. Follow up on " + subject;
                              }
                              return "Check on: " + subject;
                          },
                          [&](const AwaitTarget::Thing&) { return "Check on: " + subject; },
                          [&](const AwaitTarget::Parked&) { return "Parked: " + subject; },
                      },
                      target.value);
}

std::string sweepTitle(std::int64_t count) {
    if (count == 1) return "1 Await has no check date";
    return std::to_string(count) + " Awaits have no check date";
}

}  // namespace vevu::Awaits
