// What one await row shows, worked out at each draw from the await, the
// people, the calendar events, now and the calendar: what it waits on, its
// line, and for an active await the check-on chip and the needed-by chip.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/AwaitChoices.hpp"
#include "planning/AwaitTarget.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct AwaitChipFacts {
    std::string text;
    CheckOnState state = CheckOnState::none;

    bool operator==(const AwaitChipFacts&) const = default;
};

struct AwaitRowFacts {
    std::string title;
    AwaitTarget target;
    bool active = false;
    // The await's meeting, when its end is why it needs checking.
    std::optional<CalendarEvent> endedEvent{};
    CheckOnState state = CheckOnState::none;
    std::string line{};
    // Only for an active await; the needed-by chip only with a needed-by date.
    std::optional<AwaitChipFacts> checkOnChip{};
    std::optional<AwaitChipFacts> neededByChip{};

    bool operator==(const AwaitRowFacts&) const = default;
};

[[nodiscard]] AwaitRowFacts awaitRowFacts(const Todo& todo, const std::vector<VaultPerson>& people,
                                          const std::vector<CalendarEvent>& events, double now,
                                          const time::Calendar& calendar);

}  // namespace vevu
