// What the awaits column shows, worked out from the model's values without a
// widget: the active awaits by urgency ("Check on now", "Coming up", "No
// check date"), the history of ended awaits (and of former awaits that are
// todos again), the newest end first, and the rows of the chosen filter,
// each with a key that stays while the row means the same thing. The
// column only renders this.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Todo.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

enum class AwaitsFilter { active, history };

// The active list split by urgency; every active await is in exactly one
// group.
struct AwaitGroups {
    std::vector<Todo> checkNow;  // a check is due: its date has come or its meeting is over
    std::vector<Todo> comingUp;  // checked on later, today or on a later day
    std::vector<Todo> undated;   // no check-on date
};

struct AwaitLists {
    std::vector<Todo> active;   // waiting, in check-on order
    std::vector<Todo> history;  // ended, the newest end first
};

struct AwaitsColumnRow {
    enum class Kind { header, card, empty };

    Kind kind = Kind::card;
    std::string key{};
    std::string text{};   // a header's title
    bool urgent = false;  // a header in the accent colour
    std::optional<Todo> todo{};
};

struct AwaitsColumnContent {
    std::size_t activeCount = 0;
    std::size_t historyCount = 0;
    std::vector<AwaitsColumnRow> rows{};
};

namespace awaits_column {

inline constexpr std::string_view checkNowTitle = "Check on now";
inline constexpr std::string_view comingUpTitle = "Coming up";
inline constexpr std::string_view undatedTitle = "No check date";

// "Active" and "History"; none for any other text (read exactly).
[[nodiscard]] std::string_view rawValue(AwaitsFilter filter);
[[nodiscard]] std::optional<AwaitsFilter> filterFromRawValue(std::string_view text);

// "Active 3", "History 12".
[[nodiscard]] std::string segmentLabel(AwaitsFilter filter, std::size_t count);

// The active list from the awaits, the history from every todo (former
// awaits are todos again).
[[nodiscard]] AwaitLists lists(const std::vector<Todo>& todos);

// The active list by urgency at `now`. An await whose check is later today
// while its meeting is still to end gets no reason yet: it is coming up.
[[nodiscard]] AwaitGroups groups(const std::vector<Todo>& active, const std::vector<CalendarEvent>& events, double now,
                                 const time::Calendar& calendar);

[[nodiscard]] AwaitsColumnContent derive(const std::vector<Todo>& todos, const std::vector<CalendarEvent>& events,
                                         AwaitsFilter filter, double now, const time::Calendar& calendar);

}  // namespace awaits_column
}  // namespace vevu
