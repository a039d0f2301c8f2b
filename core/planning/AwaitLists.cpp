#include "planning/AwaitLists.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "planning/Awaits.hpp"
#include "planning/CalendarEvents.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::Awaits {

namespace {

constexpr double kDayMs = 86'400'000.0;
// An await without a check-on time sorts after every time.
constexpr double kNoCheckOn = std::numeric_limits<double>::infinity();

// When the await ended: the end of its wait, else its completion, else its
// last change.
double endedAt(const Todo& todo) { return todo.awaitEndedAt.value_or(todo.completedAt.value_or(todo.updatedAt)); }

double startOfToday(double now, const time::Calendar& calendar) { return calendar.startOfDay(now).value_or(now); }

// The end that counts for an await: all-day events end at local midnight.
double localEnd(const CalendarEvent& event, const time::Calendar& calendar) {
    return CalendarEvents::eventEndLocal(event, calendar);
}

// The people the await names, in the order of its ids (an id given twice
// gives its person twice), each the first person whose id is the same byte
// for byte. One pass over the people answers every id, instead of a scan of
// them per id, and the ids are read where they are.
std::vector<VaultPerson> namedPeople(const Todo& todo, const std::vector<VaultPerson>& people) {
    if (!todo.personIds || todo.personIds->empty()) return {};
    const std::vector<std::string>& ids = *todo.personIds;
    std::unordered_map<std::string_view, const VaultPerson*> named;
    named.reserve(ids.size());
    for (const std::string& id : ids) named.try_emplace(id, nullptr);
    std::size_t unfound = named.size();
    for (const VaultPerson& person : people) {
        if (unfound == 0) break;
        const auto slot = named.find(person.id);
        if (slot == named.end() || slot->second != nullptr) continue;
        slot->second = &person;
        --unfound;
    }
    std::vector<VaultPerson> found;
    for (const std::string& id : ids) {
        if (const VaultPerson* person = named.at(id)) found.push_back(*person);
    }
    return found;
}

}  // namespace

std::vector<Todo> only(const std::vector<Todo>& todos) {
    std::vector<Todo> awaits;
    std::copy_if(todos.begin(), todos.end(), std::back_inserter(awaits), [](const Todo& t) { return t.isAwait(); });
    return awaits;
}

std::vector<Todo> withoutAwaits(const std::vector<Todo>& todos) {
    std::vector<Todo> rest;
    std::copy_if(todos.begin(), todos.end(), std::back_inserter(rest), [](const Todo& t) { return !t.isAwait(); });
    return rest;
}

std::vector<Todo> sortActive(const std::vector<Todo>& todos) {
    std::vector<Todo> active;
    std::copy_if(todos.begin(), todos.end(), std::back_inserter(active),
                 [](const Todo& t) { return t.isActiveAwait(); });
    std::stable_sort(active.begin(), active.end(), [](const Todo& a, const Todo& b) {
        return std::forward_as_tuple(a.followUpAt.value_or(kNoCheckOn), a.awaitStartedAt(), a.id) <
               std::forward_as_tuple(b.followUpAt.value_or(kNoCheckOn), b.awaitStartedAt(), b.id);
    });
    return active;
}

std::vector<Todo> history(const std::vector<Todo>& todos) {
    std::vector<Todo> ended;
    std::copy_if(todos.begin(), todos.end(), std::back_inserter(ended),
                 [](const Todo& t) { return t.isAwait() ? !t.isActiveAwait() : t.awaitEndedAt.has_value(); });
    std::stable_sort(ended.begin(), ended.end(), [](const Todo& a, const Todo& b) {
        const double aEnd = endedAt(a);
        const double bEnd = endedAt(b);
        if (aEnd != bEnd) return aEnd > bEnd;
        return a.id < b.id;
    });
    return ended;
}

CheckOnState checkOnState(const Todo& todo, double now, const time::Calendar& calendar) {
    if (!todo.followUpAt) return CheckOnState::none;
    if (*todo.followUpAt < startOfToday(now, calendar)) return CheckOnState::overdue;
    if (*todo.followUpAt < startOfNextDay(now, calendar)) return CheckOnState::today;
    return CheckOnState::later;
}

bool isCheckDue(const Todo& todo, double now, const time::Calendar& calendar) {
    return todo.isActiveAwait() && todo.followUpAt && *todo.followUpAt < startOfNextDay(now, calendar);
}

std::optional<CalendarEvent> event(const Todo& todo, const std::vector<CalendarEvent>& events) {
    if (!todo.eventId) return std::nullopt;
    const auto found =
        std::find_if(events.begin(), events.end(), [&](const CalendarEvent& e) { return e.id == *todo.eventId; });
    if (found == events.end()) return std::nullopt;
    return *found;
}

bool eventOver(const Todo& todo, const CalendarEvent& event, double now, const time::Calendar& calendar) {
    const double end = localEnd(event, calendar);
    const bool chasedSince = todo.lastFollowUpAt && *todo.lastFollowUpAt > 0 && *todo.lastFollowUpAt >= end;
    return end <= now && end > todo.awaitStartedAt() && !chasedSince;
}

std::optional<CheckOnReason> checkOnReason(const Todo& todo, const std::vector<CalendarEvent>& events, double now,
                                           const time::Calendar& calendar) {
    if (!todo.isActiveAwait()) return std::nullopt;
    const std::optional<CalendarEvent> meeting = event(todo, events);
    if (meeting && eventOver(todo, *meeting, now, calendar)) return CheckOnReason::event;
    if (!isCheckDue(todo, now, calendar)) return std::nullopt;
    if (meeting) {
        const double end = localEnd(*meeting, calendar);
        // isCheckDue holds, so the check-on time is present.
        if (end > now && end <= *todo.followUpAt) return std::nullopt;
    }
    return CheckOnReason::date;
}

bool neededBySoon(const Todo& todo, double now, const time::Calendar& calendar) {
    if (!todo.dueAt) return false;
    if (startOfNextDay(now, calendar) > *todo.dueAt) return true;
    if (!todo.followUpAt) return false;
    // A fixed day's length, also across a clock change: the line drawn is
    // about a day before, not an exact wall-clock time.
    return *todo.followUpAt >= startOfToday(*todo.dueAt, calendar) - kDayMs;
}

AwaitTarget target(const Todo& todo, const std::vector<VaultPerson>& people, const std::vector<CalendarEvent>& events) {
    if (std::vector<VaultPerson> found = namedPeople(todo, people); !found.empty()) {
        return AwaitTarget{AwaitTarget::People{std::move(found)}};
    }
    if (todo.eventId) return AwaitTarget{AwaitTarget::Event{event(todo, events)}};
    if (todo.waitingOnLabel) {
        std::string label = text::trimSpacesAndLineEnds(*todo.waitingOnLabel);
        if (!label.empty()) return AwaitTarget{AwaitTarget::Thing{std::move(label)}};
    }
    return AwaitTarget{AwaitTarget::Parked{}};
}

}  // namespace vevu::Awaits
