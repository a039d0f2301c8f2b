#include "Vevu/screens/awaits/AwaitDetailFacts.hpp"

#include <algorithm>

#include "planning/AwaitLists.hpp"
#include "planning/AwaitTexts.hpp"
#include "planning/Awaits.hpp"

namespace vevu {

namespace {

// The meeting line needs both the event reason and the event itself: when the lookup finds none,
// an active await falls through to its summary.
std::string statusLine(const Todo& todo, const AwaitTarget& target, bool active,
                       const std::vector<CalendarEvent>& events, double now, const time::Calendar& calendar) {
    if (active && Awaits::checkOnReason(todo, events, now, calendar) == CheckOnReason::event) {
        if (const std::optional<CalendarEvent> event = Awaits::event(todo, events)) {
            return Awaits::eventOverLine(*event);
        }
    }
    return active ? Awaits::summary(todo, target, now, calendar) : Awaits::outcome(todo, calendar);
}

std::optional<std::string> dateFooter(const Todo& todo) {
    if (!todo.followUpAt) return AwaitDetailFacts::noCheckDate;
    if (todo.dueAt) return AwaitDetailFacts::neededByNote;
    return std::nullopt;
}

}  // namespace

AwaitDetailFacts awaitDetailFacts(const Todo& todo, const std::vector<VaultPerson>& people,
                                  const std::vector<CalendarEvent>& events, const std::vector<Note>& notes,
                                  const std::optional<std::string>& justStartedId, double now,
                                  const time::Calendar& calendar) {
    AwaitDetailFacts facts;
    facts.heading = todo.isAwait() ? "Await" : "Was an Await";
    facts.target = Awaits::target(todo, people, events);
    facts.active = todo.isActiveAwait();
    facts.statusLine = statusLine(todo, facts.target, facts.active, events, now, calendar);
    facts.backFrom = Awaits::backFromLabel(todo, facts.target, calendar);
    // An empty justStartedId never equals an id, so without a mark there is no started line.
    if (facts.active && justStartedId == todo.id) {
        facts.startedLine = Awaits::startedLine(todo, facts.target, now, calendar);
    }
    facts.canWaitAgain = !facts.active && Awaits::canWaitAgain(todo);
    if (facts.active) facts.dateFooter = dateFooter(todo);
    if (todo.noteId) {
        const auto note = std::find_if(notes.begin(), notes.end(),
                                       [&todo](const Note& candidate) { return candidate.id == *todo.noteId; });
        if (note != notes.end()) {
            facts.sourceNoteId = note->id;
            facts.sourceTitle = note->title;
        }
    }
    return facts;
}

}  // namespace vevu
