/*
 * Works out the wait-on sheet's choices as plain functions over the lists passed in. A Draft
 * starts in draftFor, is changed as the user picks people and events, and ends in inputOf as the
 * input to submit. peopleChoices serves the people section and takes one of two paths, depending
 * on whether any search text remains after trimming. Its results point into the caller's people
 * list, so they last only as long as that list is left unchanged.
 */
#include "Vevu/screens/awaits/WaitOnChoices.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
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

// A person never marked as used ranks by the time of their last update.
double lastUse(const VaultPerson& person) { return person.lastUsedAt.value_or(person.updatedAt); }

// With a search text: the first matches and whether no name equals it,
// each name folded at most once per question and the pass ended as soon as
// both answers are settled.
PeopleChoices searched(const std::vector<VaultPerson>& people, std::string_view query) {
    const std::string needle = text::foldCaseAndDiacritics(query);
    // canAdd starts from the reserved-mention test and can only turn false during the pass. The
    // key is needed only while it is true.
    const bool addable = !ReservedMentions::contains(query);
    const std::string key = addable ? text::caselessKey(query) : std::string();
    PeopleChoices choices{.shown = {}, .canAdd = addable, .peopleRead = 0};
    for (const VaultPerson& person : people) {
        const bool matchesLeft = choices.shown.size() < matchLimit;
        // Six matches alone do not end the pass: while canAdd holds, a later person may still bear
        // the name. For a reserved mention whose first six people all match, it stops with
        // peopleRead at 6.
        if (!matchesLeft && !choices.canAdd) break;
        ++choices.peopleRead;
        // This test ignores diacritics and the one below only case, so typing "jose" can list José
        // and still allow a new person.
        if (matchesLeft && text::foldCaseAndDiacritics(person.name).find(needle) != std::string::npos) {
            choices.shown.push_back(&person);
        }
        if (choices.canAdd && text::caselessKey(text::trimmedView(person.name, text::TrimSet::spaces)) == key) {
            choices.canAdd = false;
        }
    }
    return choices;
}

// Without one: the chosen people in the order chosen, then the most recent
// of the others.
PeopleChoices chosenThenRecent(const std::vector<VaultPerson>& people, const std::vector<std::string>& chosen) {
    std::unordered_map<std::string_view, std::size_t> chosenAt;
    chosenAt.reserve(chosen.size());
    // An id chosen twice keeps its first place. With b, a, b chosen, b maps to 0 and a to 1, and
    // slot 2 stays null. The keys are views into chosen, which must not change while the map is in
    // use.
    for (std::size_t index = 0; index < chosen.size(); ++index) chosenAt.try_emplace(chosen[index], index);

    std::vector<const VaultPerson*> picked(chosen.size(), nullptr);
    std::vector<const VaultPerson*> others;
    for (const VaultPerson& person : people) {
        if (const auto found = chosenAt.find(person.id); found == chosenAt.end()) {
            others.push_back(&person);
        } else if (picked[found->second] == nullptr) {
            picked[found->second] = &person;
        }
    }
    // With fewer than four others, kept is their number, so the sort and the insert below stay
    // within the vector. Only the first kept entries end up in order.
    const std::size_t kept = std::min(others.size(), suggestionLimit);
    std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(kept), others.end(),
                      [](const VaultPerson* a, const VaultPerson* b) {
                          // Newest first; among equals the list's order, which
                          // the people's addresses in the list keep.
                          if (lastUse(*a) != lastUse(*b)) return lastUse(*a) > lastUse(*b);
                          return a < b;
                      });
    PeopleChoices choices{.shown = {}, .canAdd = false, .peopleRead = people.size()};
    // Slots are null for repeated ids and for chosen ids that no person in the list has; both are
    // left out.
    std::copy_if(picked.begin(), picked.end(), std::back_inserter(choices.shown),
                 [](const VaultPerson* person) { return person != nullptr; });
    choices.shown.insert(choices.shown.end(), others.begin(), others.begin() + static_cast<std::ptrdiff_t>(kept));
    return choices;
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

PeopleChoices peopleChoices(const std::vector<VaultPerson>& people, const std::vector<std::string>& chosen,
                            std::string_view query) {
    // A search of nothing but spaces or line ends counts as none and brings the suggestions.
    const std::string_view trimmed = text::trimmedView(query, text::TrimSet::spacesAndLineEnds);
    return trimmed.empty() ? chosenThenRecent(people, chosen) : searched(people, trimmed);
}

std::vector<const VaultPerson*> shownPeople(const std::vector<VaultPerson>& people,
                                            const std::vector<std::string>& chosen, std::string_view query) {
    return peopleChoices(people, chosen, query).shown;
}

bool canAddPerson(const std::vector<VaultPerson>& people, std::string_view query) {
    return peopleChoices(people, {}, query).canAdd;
}

std::string newPersonName(std::string_view query) { return text::trimSpacesAndLineEnds(query); }

// Unchoosing and choosing again moves a person to the end: from a, b, toggling a twice gives b, a.
// The suggestions show that order.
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
    // Sorting comes before the cut to the limit, so the events kept are the earliest and not the
    // first in the list.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.startAt < b.startAt; });
    if (offered.size() > eventLimit) offered.resize(eventLimit);
    return offered;
}

std::string eventLabel(const CalendarEvent& event, const time::Calendar& calendar) {
    std::string title = text::trimSpacesAndLineEnds(event.title);
    // Tested after trimming, so a title of only spaces counts as missing too.
    if (title.empty()) title = "Untitled event";
    std::string label = std::move(title) + " \u00B7 " + Awaits::formatDay(event.startAt, calendar);
    if (!event.allDay) label += " " + time::shortTime(event.startAt, calendar);
    return label;
}

std::optional<double> checkOnAfterEvent(const Draft& draft, const CalendarEvent& event, double now,
                                        const time::Calendar& calendar) {
    if (draft.dateTouched) return draft.followUpAt;
    const double end = CalendarEvents::eventEndLocal(event, calendar);
    // An event ending exactly now counts as over: with now at 1000, an end of 1000 keeps the
    // draft's date, while 1001 becomes the new one.
    return end > now ? std::optional<double>(end) : draft.followUpAt;
}

WaitOnInput inputOf(const Draft& draft, const std::unordered_set<std::string>& heldAtOpen,
                    const std::vector<VaultPerson>& people) {
    const std::unordered_set<std::string> held = personIdsOf(people);
    std::vector<std::string> personIds;
    for (const std::string& id : draft.personIds) {
        // If a and b were held at opening, only b is held now, and the draft has a, b, c, then a
        // is dropped as deleted, while c stays because it was not known at opening.
        const bool gone = heldAtOpen.contains(id) && !held.contains(id);
        if (!gone) personIds.push_back(id);
    }
    std::optional<std::string> eventId;
    // The draft marks no event with an empty id; the input expects an absent one.
    if (!draft.eventId.empty()) eventId = draft.eventId;
    return WaitOnInput(std::move(personIds), std::move(eventId), draft.label, draft.followUpAt)
        .withNeededBy(draft.dueAt);
}

std::unordered_set<std::string> personIdsOf(const std::vector<VaultPerson>& people) {
    std::unordered_set<std::string> ids;
    ids.reserve(people.size());
    for (const VaultPerson& person : people) ids.insert(person.id);
    return ids;
}

bool canSave(bool saving, bool vaultLocked) { return !saving && !vaultLocked; }

}  // namespace vevu::wait_on
