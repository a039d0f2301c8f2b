// What the wait-on sheet offers and hands on, worked out from the model's
// lists on every keystroke and every change: the people listed under the
// search field, whether the search text may become a new person, the
// events of the picker and their labels, and the input a submit gives.
// Nothing here is kept between evaluations.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"
#include "planning/WaitOnInput.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::wait_on {

// At most this many people match a search text, and this many
// suggestions follow the chosen people without one.
inline constexpr std::size_t matchLimit = 6;
inline constexpr std::size_t suggestionLimit = 4;
// The events offered run from a week before now to 31 days after, both
// ends included, and no more than 60 of them.
inline constexpr double eventsBeforeMs = 604'800'000;
inline constexpr double eventsAfterMs = 2'678'400'000;
inline constexpr std::size_t eventLimit = 60;

// What the user has chosen so far.
struct Draft {
    std::vector<std::string> personIds = {};  // in the order chosen
    std::string eventId = {};                 // empty: no event
    std::string label = {};                   // exactly as typed
    std::optional<double> followUpAt = {};    // check on; none: no check date
    // The check-on date came from an existing await or from the user: an
    // event chosen then no longer moves it.
    bool dateTouched = false;
    std::optional<double> dueAt = {};  // needed by

    bool operator==(const Draft&) const = default;
};

// The draft a sheet opens with for the todo: an await's own choices and
// dates; for a plain todo its needed-by date and the default check-on date.
[[nodiscard]] Draft draftFor(const Todo& todo, std::optional<double> defaultCheckOnAt);

// What the people section shows for a search text, worked out in one pass
// over the people:
// - shown: with a search text (trimmed of spaces and line ends), the first
//   matches by name, ignoring case and diacritics, in the list's order;
//   without one, the chosen people in the order chosen, then the most
//   recently used of the others (lastUsedAt, else updatedAt; ties keep the
//   list's order);
// - canAdd: whether the search text may become a new person: not empty, no
//   reserved mention, and no person named so already (names trimmed of
//   spaces and tabs, compared ignoring case without a locale);
// - peopleRead: how many people the pass looked at, at most all of them
//   once (it stops when nothing more can change).
struct PeopleChoices {
    std::vector<const VaultPerson*> shown;
    bool canAdd = false;
    std::size_t peopleRead = 0;
};
[[nodiscard]] PeopleChoices peopleChoices(const std::vector<VaultPerson>& people,
                                          const std::vector<std::string>& chosen, std::string_view query);

// The two halves of peopleChoices, each for a caller that needs only one.
[[nodiscard]] std::vector<const VaultPerson*> shownPeople(const std::vector<VaultPerson>& people,
                                                          const std::vector<std::string>& chosen,
                                                          std::string_view query);
[[nodiscard]] bool canAddPerson(const std::vector<VaultPerson>& people, std::string_view query);

// The name a new person gets from the search text.
[[nodiscard]] std::string newPersonName(std::string_view query);

// Chooses the person, or unchooses them when chosen.
void togglePerson(std::vector<std::string>& chosen, const std::string& id);

// The events of the picker: the todo's own event wherever it lies, and
// those starting within the window around now; earliest first, ties in
// the list's order, the first 60.
[[nodiscard]] std::vector<CalendarEvent> offeredEvents(const std::vector<CalendarEvent>& events,
                                                       const std::optional<std::string>& todoEventId, double now);

// "Standup · Dec 15 9:30 AM"; an all-day event without the time; an event
// without a title as "Untitled event".
[[nodiscard]] std::string eventLabel(const CalendarEvent& event, const time::Calendar& calendar);

// The check-on date after an event was chosen: the event's local end when
// the date was not set by hand and the event ends after now; otherwise
// the draft's date as it is.
[[nodiscard]] std::optional<double> checkOnAfterEvent(const Draft& draft, const CalendarEvent& event, double now,
                                                      const time::Calendar& calendar);

// The input a submit hands on: always all five fields, the label empty
// rather than absent, no event for none, and the chosen people but those
// gone meanwhile: a person among `heldAtOpen` (the ids of the people when
// the sheet opened) whom `people` no longer holds was deleted elsewhere and
// is left out. An id neither holds (a person this computer has not pulled
// yet) is kept.
[[nodiscard]] WaitOnInput inputOf(const Draft& draft, const std::unordered_set<std::string>& heldAtOpen,
                                  const std::vector<VaultPerson>& people);

// The ids of the people, for inputOf's heldAtOpen.
[[nodiscard]] std::unordered_set<std::string> personIdsOf(const std::vector<VaultPerson>& people);

// Whether the sheet can hand its input on: not while a submit runs, nor
// while the vault is locked.
[[nodiscard]] bool canSave(bool saving, bool vaultLocked);

}  // namespace vevu::wait_on
