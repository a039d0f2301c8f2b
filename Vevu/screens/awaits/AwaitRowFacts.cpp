#include "Vevu/screens/awaits/AwaitRowFacts.hpp"

#include "planning/AwaitLists.hpp"
#include "planning/AwaitTexts.hpp"

namespace vevu {

AwaitRowFacts awaitRowFacts(const Todo& todo, const std::vector<VaultPerson>& people,
                            const std::vector<CalendarEvent>& events, double now, const time::Calendar& calendar) {
    AwaitRowFacts facts{
        .title = todo.title, .target = Awaits::target(todo, people, events), .active = todo.isActiveAwait()};
    // If the event can't be found, endedEvent stays empty and the row falls back to the summary
    // and the usual state.
    if (facts.active && Awaits::checkOnReason(todo, events, now, calendar) == CheckOnReason::event) {
        facts.endedEvent = Awaits::event(todo, events);
    }
    facts.state = facts.endedEvent ? CheckOnState::today : Awaits::checkOnState(todo, now, calendar);
    if (facts.endedEvent) {
        facts.line = Awaits::eventOverLine(*facts.endedEvent);
    } else if (facts.active) {
        facts.line = Awaits::summary(todo, facts.target, now, calendar);
    } else {
        facts.line = Awaits::outcome(todo, calendar);
    }
    // Returning here leaves both chips unset, and that is what hides them in the row.
    if (!facts.active) return facts;
    facts.checkOnChip = AwaitChipFacts{Awaits::checkOnLabel(todo, now, calendar), facts.state};
    if (todo.dueAt) {
        facts.neededByChip =
            AwaitChipFacts{"Needed by " + Awaits::formatDay(*todo.dueAt, calendar),
                           Awaits::neededBySoon(todo, now, calendar) ? CheckOnState::overdue : CheckOnState::later};
    }
    return facts;
}

}  // namespace vevu
