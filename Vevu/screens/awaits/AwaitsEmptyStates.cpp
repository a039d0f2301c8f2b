/*
 * Supplies the symbol and texts shown in place of an empty list. forFilter picks between the two
 * states, and the column calls it both when it makes the view and when it refills it.
 */
#include "Vevu/screens/awaits/AwaitsEmptyStates.hpp"

namespace vevu::awaits_empty_states {

AwaitsEmptyState nothingWaiting() {
    return {QStringLiteral("hourglass"), QStringLiteral("Nothing waiting"),
            QStringLiteral("On any open todo, pick Waiting on\u2026 when someone owes you something, or Park to set it "
                           "aside. Or pick Await in the capture box. Vevu reminds you when to check on it.")};
}

AwaitsEmptyState noHistory() {
    return {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("No history yet"),
            QStringLiteral("When an Await ends with Got it, Make it a todo, or Drop it, it shows here.")};
}

// Anything but history gets the active list's texts, matching the fallback in rawValue.
AwaitsEmptyState forFilter(AwaitsFilter filter) {
    return filter == AwaitsFilter::history ? noHistory() : nothingWaiting();
}

}  // namespace vevu::awaits_empty_states
