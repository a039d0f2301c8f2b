// What a todo editor changed, as a patch: the editor never changes a todo
// itself but hands this to the todo edits (VaultEdits::updateTodo). Every
// part is optional; an absent part leaves that part of the todo alone.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "model/TodoRecurrence.hpp"
#include "planning/RepeatRule.hpp"

namespace vevu {

struct TodoChange {
    // The due time: an exact time, a new day keeping the time of day, a new
    // time of day keeping the day, or none.
    struct Due {
        struct At {
            double ms = 0;
            bool dateOnly = false;  // a whole day, not a time
            bool operator==(const At&) const = default;
        };
        struct Day {
            double ms = 0;  // any time on the new day
            bool operator==(const Day&) const = default;
        };
        struct Time {
            double ms = 0;  // its time of day is taken
            bool operator==(const Time&) const = default;
        };
        struct Clear {
            bool operator==(const Clear&) const = default;
        };
        std::variant<At, Day, Time, Clear> value;

        [[nodiscard]] static Due at(double ms, bool dateOnly) { return {At{ms, dateOnly}}; }
        [[nodiscard]] static Due day(double ms) { return {Day{ms}}; }
        [[nodiscard]] static Due time(double ms) { return {Time{ms}}; }
        [[nodiscard]] static Due clear() { return {Clear{}}; }

        bool operator==(const Due&) const = default;
    };

    // The nudge: at a time, the live nudge moved to a time, or none.
    struct Reminder {
        struct At {
            double ms = 0;
            bool operator==(const At&) const = default;
        };
        struct Move {
            double ms = 0;
            bool operator==(const Move&) const = default;
        };
        struct Off {
            bool operator==(const Off&) const = default;
        };
        std::variant<At, Move, Off> value;

        [[nodiscard]] static Reminder at(double ms) { return {At{ms}}; }
        [[nodiscard]] static Reminder move(double ms) { return {Move{ms}}; }
        [[nodiscard]] static Reminder off() { return {Off{}}; }

        bool operator==(const Reminder&) const = default;
    };

    std::optional<std::string> title;
    std::optional<Due> due;
    std::optional<Reminder> reminder;
    // A repeat chosen among the older fixed choices.
    std::optional<TodoRecurrence> recurrence;
    // A repeat rule; wins over `recurrence` when both are given.
    std::optional<RepeatRule> repeatRule;
    std::optional<std::string> channel;
    // Read only with `channel`; absent then removes the recipient.
    std::optional<std::string> channelTo;

    bool operator==(const TodoChange&) const = default;
};

}  // namespace vevu
