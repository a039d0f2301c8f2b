// What a rule is and the edits of the repeat editor. Every edit that changes
// the rule builds it anew from its kind, so its raw JSON is a fresh object.
#include <algorithm>
#include <type_traits>

#include "planning/RepeatRule.hpp"

namespace vevu {
namespace {

// The fold joins one test per listed kind with `||`, so holdsAnyOf<None, Unknown> is true when the
// variant holds either of the two.
template <class... Kinds>
bool holdsAnyOf(const RepeatRule::Kind& kind) {
    return (std::holds_alternative<Kinds>(kind) || ...);
}

// The days of `Weekdays` and `Custom`; nullptr for the other kinds.
const std::vector<int>* daysOf(const RepeatRule::Kind& kind) {
    // The pointer leads into the given kind, so it must not be used after that kind is changed or
    // destroyed.
    if (const auto* weekdays = std::get_if<RepeatRule::Weekdays>(&kind)) return &weekdays->days;
    if (const auto* custom = std::get_if<RepeatRule::Custom>(&kind)) return &custom->days;
    return nullptr;
}

// The count and unit of `Interval` and `Custom`.
std::optional<RepeatRule::Interval> cadenceOf(const RepeatRule::Kind& kind) {
    if (const auto* interval = std::get_if<RepeatRule::Interval>(&kind)) return *interval;
    if (const auto* custom = std::get_if<RepeatRule::Custom>(&kind))
        return RepeatRule::Interval{custom->every, custom->unit};
    return std::nullopt;
}

// Days count from Sunday as 0, so 1 is Monday and 4 is Thursday. legacyJSON writes the same two
// days for the old custom recurrence.
const std::vector<int> kMondayAndThursday{1, 4};

// Turns any kind into a custom rule by week and keeps what carries over. An interval gives only
// its count: every 3 months becomes every 3 weeks on Monday and Thursday. Weekdays give only their
// days and get a count of 2.
RepeatRule::Kind customFrom(const RepeatRule::Kind& kind) {
    if (const auto* interval = std::get_if<RepeatRule::Interval>(&kind)) {
        return RepeatRule::Custom{interval->every, RepeatRule::Unit::week, kMondayAndThursday};
    }
    if (const auto* weekdays = std::get_if<RepeatRule::Weekdays>(&kind)) {
        return RepeatRule::Custom{2, RepeatRule::Unit::week, weekdays->days};
    }
    return RepeatRule::Custom{2, RepeatRule::Unit::week, kMondayAndThursday};
}

// Works on its own copy, so the rule that the days came from stays as it is. With {1, 4}, toggling
// 4 gives {1}; toggling 1 after that gives {1} again.
std::vector<int> toggled(std::vector<int> days, int day) {
    if (std::find(days.begin(), days.end(), day) != days.end()) {
        std::erase(days, day);
        if (days.empty()) days.push_back(day);  // the last day cannot be removed
    } else {
        days.push_back(day);
        // Rule equality also compares the raw JSON, and that lists the days in this order. Sorting
        // makes the result independent of the order in which days were switched on.
        std::sort(days.begin(), days.end());
    }
    return days;
}

}  // namespace

// A rule is unknown when its JSON is not an object, is empty, has no `kind` string or names a kind
// the reader does not list.
bool RepeatRule::isKnown() const noexcept { return !std::holds_alternative<Unknown>(kind_); }

// nextDue asks this before it steps, so a kind let through here needs its own branch in
// Stepper::next. `Times` stays out because it holds a count per period and no days to step to.
bool RepeatRule::makesNextCopy() const noexcept { return !holdsAnyOf<None, Times, Unknown>(kind_); }

std::optional<RepeatRule::Interval> RepeatRule::cadence() const { return cadenceOf(kind_); }

// The pointer leads into this rule, so the rule has to outlive its use.
const std::vector<int>* RepeatRule::days() const noexcept { return daysOf(kind_); }

// Narrows a rule to the older enum and loses detail: weekdays, intervals, times and custom rules
// all become `custom`. legacy() turns `custom` back into every 2 weeks on Monday and Thursday,
// whatever the rule was before.
TodoRecurrence RepeatRule::recurrence() const noexcept {
    if (std::holds_alternative<Daily>(kind_)) return TodoRecurrence::daily;
    if (std::holds_alternative<Weekly>(kind_)) return TodoRecurrence::weekly;
    if (std::holds_alternative<Monthly>(kind_)) return TodoRecurrence::monthly;
    if (holdsAnyOf<Weekdays, Interval, Times, Custom>(kind_)) return TodoRecurrence::custom;
    return TodoRecurrence::none;
}

// `Times` and `Unknown` have no entry in the picker and give nullopt.
std::optional<RepeatRule::Choice> RepeatRule::choice() const noexcept {
    return std::visit(
        [](const auto& k) -> std::optional<Choice> {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, None>) return Choice::none;
            if constexpr (std::is_same_v<K, Daily>) return Choice::daily;
            if constexpr (std::is_same_v<K, Weekly>) return Choice::weekly;
            if constexpr (std::is_same_v<K, Monthly>) return Choice::monthly;
            if constexpr (std::is_same_v<K, Weekdays>) return Choice::weekdays;
            if constexpr (std::is_same_v<K, Interval>) return Choice::interval;
            if constexpr (std::is_same_v<K, Custom>) return Choice::custom;
            return std::nullopt;
        },
        kind_);
}

// Each rebuilt rule passes through the constructor that writes JSON and reads it back, so the
// reader's defaults and limits apply here too. The anchor is carried over except to `None`.
// Details survive where the new kind has room: custom every 3 weeks on Monday becomes an interval
// of 3 weeks, and the day is lost.
RepeatRule RepeatRule::choosing(Choice choice) const {
    switch (choice) {
        case Choice::none: return RepeatRule(None{}, std::nullopt);
        case Choice::daily: return RepeatRule(Daily{}, anchorAt_);
        case Choice::weekly: return RepeatRule(Weekly{}, anchorAt_);
        case Choice::monthly: return RepeatRule(Monthly{}, anchorAt_);
        case Choice::weekdays: {
            const std::vector<int>* days = daysOf(kind_);
            // A custom rule by day or month can have an empty list. That is not nullptr, so the
            // empty list is passed on, and the JSON writer then puts the workdays in its place.
            return RepeatRule(Weekdays{days ? *days : std::vector<int>(workdays.begin(), workdays.end())}, anchorAt_);
        }
        case Choice::interval: return RepeatRule(cadenceOf(kind_).value_or(Interval{2, Unit::day}), anchorAt_);
        case Choice::custom:
            // Returning the rule itself keeps its raw JSON, with any members that a rebuilt rule
            // would drop.
            if (std::holds_alternative<Custom>(kind_)) return *this;
            return RepeatRule(customFrom(kind_), anchorAt_);
    }
    return *this;
}

// A rule without a day list comes back unchanged, raw JSON included. The last remaining day stays
// on, because toggled() puts it back.
RepeatRule RepeatRule::togglingDay(int day) const {
    if (const auto* weekdays = std::get_if<Weekdays>(&kind_)) {
        return RepeatRule(Weekdays{toggled(weekdays->days, day)}, anchorAt_);
    }
    if (const auto* custom = std::get_if<Custom>(&kind_)) {
        return RepeatRule(Custom{custom->every, custom->unit, toggled(custom->days, day)}, anchorAt_);
    }
    return *this;
}

RepeatRule RepeatRule::withEvery(int every) const {
    // A count of 0 or less becomes 1, and one above the limit becomes kMaxEvery.
    const int clamped = std::clamp(every, 1, kMaxEvery);
    if (const auto* interval = std::get_if<Interval>(&kind_)) {
        return RepeatRule(Interval{clamped, interval->unit}, anchorAt_);
    }
    if (const auto* custom = std::get_if<Custom>(&kind_)) {
        return RepeatRule(Custom{clamped, custom->unit, custom->days}, anchorAt_);
    }
    return *this;
}

RepeatRule RepeatRule::withUnit(Unit unit) const {
    if (const auto* interval = std::get_if<Interval>(&kind_)) {
        return RepeatRule(Interval{interval->every, unit}, anchorAt_);
    }
    if (const auto* custom = std::get_if<Custom>(&kind_)) {
        // The days stay even when the unit is no longer week, so switching back to weeks finds
        // them again. With no days at all, a switch to weeks makes the writer fill in Monday.
        return RepeatRule(Custom{custom->every, unit, custom->days}, anchorAt_);
    }
    return *this;
}

RepeatRule RepeatRule::anchoredAt(double anchorAt) const {
    // An unknown rule is not rebuilt, since that would reduce its raw JSON to a kind name and an
    // anchor.
    if (holdsAnyOf<None, Unknown>(kind_)) return *this;
    // An anchor of 0, or one that is not finite, is left out by json(), so passing it removes the
    // anchor the rule had.
    return RepeatRule(kind_, anchorAt);
}

}  // namespace vevu
