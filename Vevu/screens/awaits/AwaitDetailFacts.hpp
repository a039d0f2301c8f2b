// What the await page shows of one todo, worked out afresh on every redraw
// from the model's lists, now and the calendar: the heading, the target
// and its lines, which sections show and the dates' footer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Note.hpp"
#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/AwaitTarget.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct AwaitDetailFacts {
    std::string heading;  // "Await", or "Was an Await" once it became a todo
    AwaitTarget target;
    // An ended meeting's line, else the active await's summary, else how it
    // ended.
    std::string statusLine;
    std::optional<std::string> backFrom;  // only for a former await
    bool active = false;
    // The confirmation shown while the just-started mark names the await;
    // none otherwise ("Got it" hides while it shows).
    std::optional<std::string> startedLine;
    bool canWaitAgain = false;
    std::optional<std::string> dateFooter;  // active awaits only
    // The thought the todo came from, when the vault still holds it.
    std::optional<std::string> sourceNoteId;
    std::string sourceTitle;

    inline static const std::string noCheckDate = "No check date. Vevu won't remind you.";
    inline static const std::string neededByNote =
        "A Needed by date doesn't remind while it waits. Make it a todo to bring that reminder back.";
};

[[nodiscard]] AwaitDetailFacts awaitDetailFacts(const Todo& todo, const std::vector<VaultPerson>& people,
                                                const std::vector<CalendarEvent>& events,
                                                const std::vector<Note>& notes,
                                                const std::optional<std::string>& justStartedId, double now,
                                                const time::Calendar& calendar);

}  // namespace vevu
