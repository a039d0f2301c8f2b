#include "Vevu/screens/awaits/WaitOnChoices.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "catalog/ReservedMentions.hpp"
#include "planning/AwaitTexts.hpp"
#include "planning/CalendarEvents.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Fold.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::wait_on {

namespace {

double lastUse(const VaultPerson& person) { return person.lastUsedAt.value_or(person.updatedAt); }

std::vector<const VaultPerson*> matching(const std::vector<VaultPerson>& people, std::string_view query) {
    const std::string needle = text::foldCaseAndDiacritics(query);
    std::vector<const VaultPerson*> shown;
    for (const VaultPerson& person : people) {
        if (shown.size() == matchLimit) break;
        if (text::foldCaseAndDiacritics(person.name).find(needle) != std::string::npos) shown.push_back(&person);
    }
    return shown;
}

std::vector<const VaultPerson*> chosenThenRecent(const std::vector<VaultPerson>& people,
                                                 const std::vector<std::string>& chosen) {
    std::unordered_map<std::string_view, const VaultPerson*> byId;
    byId.reserve(people.size());
    for (const VaultPerson& person : people) byId.try_emplace(person.id, &person);

    std::vector<const VaultPerson*> shown;
    for (const std::string& id : chosen) {
        if (const auto found = byId.find(id); found != byId.end()) shown.push_back(found->second);
    }
    std::vector<const VaultPerson*> others;
    for (const VaultPerson& person : people) {
        if (std::find(chosen.begin(), chosen.end(), person.id) == chosen.end()) others.push_back(&person);
    }
    const std::size_t kept = std::min(others.size(), suggestionLimit);
    std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(kept), others.end(),
                      [](const VaultPerson* a, const VaultPerson* b) {
                          // Newest first; among equals the list's order, which
                          // the people's addresses in the list keep.
                          if (lastUse(*a) != lastUse(*b)) return lastUse(*a) > lastUse(*b);
                          return a < b;
                      });
    shown.insert(shown.end(), others.begin(), others.begin() + static_cast<std::ptrdiff_t>(kept));
    return shown;
}

}  // namespace

Draft draftFor(const Todo& todo, std::optional<double> defaultCheckOnAt) {
    const bool isAwait = todo.isAwait();
    return Draft{.personIds = todo.personIds.value_or(std::vector<std::string>{}),
                 .eventId = todo.eventId.value_or(std::string()),
                 .label = todo.waitingOnLabel.value_or(std::string()),
                 .followUpAt = isAwait ? todo.followUpAt : defaultCheckOnAt,
                 .dateTouched = isAwait,
                 .dueAt = todo.dueAt};
}

std::vector<const VaultPerson*> shownPeople(const std::vector<VaultPerson>& people,
                                            const std::vector<std::string>& chosen, std::string_view query) {
    const std::string_view trimmed = text::trimmedView(query, text::TrimSet::spacesAndLineEnds);
    return trimmed.empty() ? chosenThenRecent(people, chosen) : matching(people, trimmed);
}

bool canAddPerson(const std::vector<VaultPerson>& people, std::string_view query) {
    const std::string_view trimmed = text::trimmedView(query, text::TrimSet::spacesAndLineEnds);
    if (trimmed.empty() || ReservedMentions::contains(trimmed)) return false;
    const std::string key = text::caselessKey(trimmed);
    return std::none_of(people.begin(), people.end(), [&key](const VaultPerson& person) {
        return text::caselessKey(text::trimmedView(person.name, text::TrimSet::spaces)) == key;
    });
}

std::string newPersonName(std::string_view query) { return text::trimSpacesAndLineEnds(query); }

void togglePerson(std::vector<std::string>& chosen, const std::string& id) {
    if (const auto found = std::find(chosen.begin(), chosen.end(), id); found != chosen.end()) {
        chosen.erase(found);
    } else {
        chosen.push_back(id);
    }
}

std::vector<CalendarEvent> offeredEvents(const std::vector<CalendarEvent>& events,
                                         const std::optional<std::string>& todoEventId, double now) {
    const double from = now - eventsBeforeMs;
    const double until = now + eventsAfterMs;
    std::vector<CalendarEvent> offered;
    for (const CalendarEvent& event : events) {
        const bool own = todoEventId && event.id == *todoEventId;
        if (own || (event.startAt >= from && event.startAt <= until)) offered.push_back(event);
    }
    std::stable_sort(offered.begin(), offered.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.startAt < b.startAt; });
    if (offered.size() > eventLimit) offered.resize(eventLimit);
    return offered;
}

std::string eventLabel(const CalendarEvent& event, const time::Calendar& calendar) {
    std::string title = text::trimSpacesAndLineEnds(event.title);
    if (title.empty()) title = "Untitled event";
    std::string label = std::move(title) + " \u00B7 " + Awaits::formatDay(event.startAt, calendar);
    if (!event.allDay) label += " " + time::shortTime(event.startAt, calendar);
    return label;
}

std::optional<double> checkOnAfterEvent(const Draft& draft, const CalendarEvent& event, double now,
                                        const time::Calendar& calendar) {
    if (draft.dateTouched) return draft.followUpAt;
    const double end = CalendarEvents::eventEndLocal(event, calendar);
    return end > now ? std::optional<double>(end) : draft.followUpAt;
}

WaitOnInput inputOf(const Draft& draft, const std::vector<VaultPerson>& people) {
    std::vector<std::string> personIds;
    for (const std::string& id : draft.personIds) {
        const bool exists =
            std::any_of(people.begin(), people.end(), [&id](const VaultPerson& person) { return person.id == id; });
        if (exists) personIds.push_back(id);
    }
    std::optional<std::string> eventId;
    if (!draft.eventId.empty()) eventId = draft.eventId;
    return WaitOnInput(std::move(personIds), std::move(eventId), draft.label, draft.followUpAt)
        .withNeededBy(draft.dueAt);
}

bool canSave(bool saving, bool vaultLocked) { return !saving && !vaultLocked; }

}  // namespace vevu::wait_on
