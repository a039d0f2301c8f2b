/*
 * Maps the await enumerations to their raw texts, labels and day counts, and raw texts back to
 * values. Each mapping to text is a switch or a simple choice, and the way back searches a list of
 * values by comparing their raw texts. The two directions therefore share one spelling, but a
 * value missing from its list can be written and not read.
 */
#include "planning/AwaitChoices.hpp"

namespace vevu {

namespace {

// Compares through the rawValue overload of the enumeration, so there is no second table of texts
// to keep in step. The match is exact: "One-Week" finds nothing.
template <class Value, std::size_t N>
std::optional<Value> fromRawValue(std::string_view raw, const std::array<Value, N>& all) noexcept {
    for (const Value value : all) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

}  // namespace

std::string_view rawValue(AwaitCheckOnDefault value) noexcept {
    switch (value) {
        case AwaitCheckOnDefault::threeDays: return "three-days";
        case AwaitCheckOnDefault::oneWeek: return "one-week";
        // Leaves the switch for the return below, which also answers for a value outside the
        // enumerators. With no default label, compilers can warn when a new enumerator is not
        // handled.
        case AwaitCheckOnDefault::none: break;
    }
    return "none";
}

std::string_view label(AwaitCheckOnDefault value) noexcept {
    switch (value) {
        case AwaitCheckOnDefault::threeDays: return "3 days";
        case AwaitCheckOnDefault::oneWeek: return "1 week";
        case AwaitCheckOnDefault::none: break;
    }
    return "No check date";
}

// No interval is an absent count rather than 0, because 0 would mean a check today.
std::optional<std::int64_t> days(AwaitCheckOnDefault value) noexcept {
    switch (value) {
        case AwaitCheckOnDefault::threeDays: return 3;
        case AwaitCheckOnDefault::oneWeek: return 7;
        case AwaitCheckOnDefault::none: break;
    }
    return std::nullopt;
}

std::string_view rawValue(CheckAgainChoice choice) noexcept {
    switch (choice) {
        case CheckAgainChoice::tomorrow: return "tomorrow";
        case CheckAgainChoice::threeDays: return "three-days";
        case CheckAgainChoice::nextWeek: break;
    }
    return "next-week";
}

std::string_view label(CheckAgainChoice choice) noexcept {
    switch (choice) {
        case CheckAgainChoice::tomorrow: return "Tomorrow";
        case CheckAgainChoice::threeDays: return "In 3 days";
        case CheckAgainChoice::nextWeek: break;
    }
    return "Next week";
}

// Each choice has a count, so the result is not optional. Next week means seven days on, not the
// start of the next calendar week: chosen on a Wednesday, it lands on the following Wednesday.
std::int64_t days(CheckAgainChoice choice) noexcept {
    switch (choice) {
        case CheckAgainChoice::tomorrow: return 1;
        case CheckAgainChoice::threeDays: return 3;
        case CheckAgainChoice::nextWeek: break;
    }
    return 7;
}

std::string_view rawValue(CheckOnState state) noexcept {
    switch (state) {
        case CheckOnState::overdue: return "overdue";
        case CheckOnState::today: return "today";
        case CheckOnState::later: return "later";
        case CheckOnState::none: break;
    }
    return "none";
}

std::string_view rawValue(CheckOnReason reason) noexcept { return reason == CheckOnReason::date ? "date" : "event"; }

std::optional<AwaitCheckOnDefault> awaitCheckOnDefaultFromRawValue(std::string_view raw) noexcept {
    return fromRawValue(raw, allAwaitCheckOnDefaults);
}

std::optional<CheckAgainChoice> checkAgainChoiceFromRawValue(std::string_view raw) noexcept {
    return fromRawValue(raw, allCheckAgainChoices);
}

std::optional<CheckOnState> checkOnStateFromRawValue(std::string_view raw) noexcept {
    // This list serves only the lookup here, so a new state has to be added to it by hand, along
    // with its size.
    static constexpr std::array<CheckOnState, 4> all{CheckOnState::overdue, CheckOnState::today, CheckOnState::later,
                                                     CheckOnState::none};
    return fromRawValue(raw, all);
}

std::optional<CheckOnReason> checkOnReasonFromRawValue(std::string_view raw) noexcept {
    static constexpr std::array<CheckOnReason, 2> all{CheckOnReason::date, CheckOnReason::event};
    return fromRawValue(raw, all);
}

}  // namespace vevu
