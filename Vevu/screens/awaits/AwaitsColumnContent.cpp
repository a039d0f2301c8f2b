#include "Vevu/screens/awaits/AwaitsColumnContent.hpp"

#include <unordered_set>

#include "planning/AwaitLists.hpp"

namespace vevu::awaits_column {

namespace {

constexpr std::string_view activeRaw = "Active";
constexpr std::string_view historyRaw = "History";

void addHeader(std::vector<AwaitsColumnRow>& rows, std::string_view title, bool urgent) {
    rows.push_back({.kind = AwaitsColumnRow::Kind::header,
                    .key = "header:" + std::string(title),
                    .text = std::string(title),
                    .urgent = urgent});
}

void addCards(std::vector<AwaitsColumnRow>& rows, const std::vector<Todo>& todos) {
    for (const Todo& todo : todos) {
        rows.push_back({.kind = AwaitsColumnRow::Kind::card, .key = "await:" + todo.id, .todo = todo});
    }
}

// An empty group adds no header either.
void addGroup(std::vector<AwaitsColumnRow>& rows, std::string_view title, bool urgent, const std::vector<Todo>& todos) {
    if (todos.empty()) return;
    addHeader(rows, title, urgent);
    addCards(rows, todos);
}

}  // namespace

// These texts are both the stored setting and the segment's label, so changing one makes
// filterFromRawValue reject settings already saved.
std::string_view rawValue(AwaitsFilter filter) { return filter == AwaitsFilter::history ? historyRaw : activeRaw; }

std::optional<AwaitsFilter> filterFromRawValue(std::string_view text) {
    if (text == activeRaw) return AwaitsFilter::active;
    if (text == historyRaw) return AwaitsFilter::history;
    return std::nullopt;
}

std::string segmentLabel(AwaitsFilter filter, std::size_t count) {
    return std::string(rawValue(filter)) + " " + std::to_string(count);
}

AwaitLists lists(const std::vector<Todo>& todos) {
    return {.active = Awaits::sortActive(todos), .history = Awaits::history(todos)};
}

// Two passes: the first takes each await with a reason to check now and notes its id, the second
// sorts the others by their date's state. With A due, B tomorrow and C undated, A goes to
// checkNow, then B to comingUp and C to undated. Each group keeps the order of the active list.
AwaitGroups groups(const std::vector<Todo>& active, const std::vector<CalendarEvent>& events, double now,
                   const time::Calendar& calendar) {
    AwaitGroups groups;
    std::unordered_set<std::string> due;
    for (const Todo& todo : active) {
        if (Awaits::checkOnReason(todo, events, now, calendar)) {
            groups.checkNow.push_back(todo);
            due.insert(todo.id);
        }
    }
    for (const Todo& todo : active) {
        if (due.contains(todo.id)) continue;
        switch (Awaits::checkOnState(todo, now, calendar)) {
            case CheckOnState::none: groups.undated.push_back(todo); break;
            // A check later today held back by a meeting still to end, or a
            // check on a later day; an overdue one always has its reason.
            case CheckOnState::today:
            case CheckOnState::later:
            case CheckOnState::overdue: groups.comingUp.push_back(todo); break;
        }
    }
    return groups;
}

AwaitsColumnContent derive(const std::vector<Todo>& todos, const std::vector<CalendarEvent>& events,
                           AwaitsFilter filter, double now, const time::Calendar& calendar) {
    AwaitLists both = lists(todos);
    AwaitsColumnContent content{.activeCount = both.active.size(), .historyCount = both.history.size()};
    std::vector<AwaitsColumnRow>& rows = content.rows;
    if (filter == AwaitsFilter::history) {
        if (both.history.empty()) rows.push_back({.kind = AwaitsColumnRow::Kind::empty, .key = "empty:history"});
        addCards(rows, both.history);
        return content;
    }
    // With no active awaits the groups below are empty and add nothing, so the placeholder stays
    // the only row.
    if (both.active.empty()) rows.push_back({.kind = AwaitsColumnRow::Kind::empty, .key = "empty:active"});
    const AwaitGroups grouped = groups(both.active, events, now, calendar);
    addGroup(rows, checkNowTitle, true, grouped.checkNow);
    addGroup(rows, comingUpTitle, false, grouped.comingUp);
    addGroup(rows, undatedTitle, false, grouped.undated);
    return content;
}

}  // namespace vevu::awaits_column
