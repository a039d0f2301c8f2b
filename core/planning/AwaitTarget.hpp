// What an await waits on: people, a meeting, a named thing, or nothing in
// particular (parked).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"

namespace vevu {

struct AwaitTarget {
    struct People {
        std::vector<VaultPerson> people;
        bool operator==(const People&) const = default;
    };
    // The tied meeting; absent when the await names an event that the
    // events at hand do not hold.
    struct Event {
        std::optional<CalendarEvent> event;
        bool operator==(const Event&) const = default;
    };
    // The waiting-on label.
    struct Thing {
        std::string label;
        bool operator==(const Thing&) const = default;
    };
    struct Parked {
        bool operator==(const Parked&) const = default;
    };

    std::variant<People, Event, Thing, Parked> value;

    [[nodiscard]] bool isParked() const noexcept { return std::holds_alternative<Parked>(value); }

    bool operator==(const AwaitTarget&) const = default;
};

}  // namespace vevu
