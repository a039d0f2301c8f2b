// Raw values, picker titles and labels of repeat rules.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "planning/RepeatRule.hpp"

namespace vevu {
namespace {

constexpr std::array<std::pair<RepeatRule::Unit, std::string_view>, 3> kUnits{{
    {RepeatRule::Unit::day, "day"},
    {RepeatRule::Unit::week, "week"},
    {RepeatRule::Unit::month, "month"},
}};

constexpr std::array<std::pair<RepeatRule::Period, std::string_view>, 2> kPeriods{{
    {RepeatRule::Period::week, "week"},
    {RepeatRule::Period::month, "month"},
}};

struct ChoiceWords {
    RepeatRule::Choice choice;
    std::string_view id;
    std::string_view title;
};

constexpr std::array<ChoiceWords, 7> kChoices{{
    {RepeatRule::Choice::none, "none", "Doesn\u2019t repeat"},
    {RepeatRule::Choice::daily, "daily", "Every day"},
    {RepeatRule::Choice::weekly, "weekly", "Every week"},
    {RepeatRule::Choice::monthly, "monthly", "Every month"},
    {RepeatRule::Choice::weekdays, "weekdays", "Specific weekdays"},
    {RepeatRule::Choice::interval, "interval", "Every N\u2026"},
    {RepeatRule::Choice::custom, "custom", "Custom"},
}};

template <class Value, std::size_t N>
std::string_view rawOf(const std::array<std::pair<Value, std::string_view>, N>& table, Value value) {
    for (const auto& [candidate, raw] : table) {
        if (candidate == value) return raw;
    }
    return table.front().second;
}

template <class Value, std::size_t N>
std::optional<Value> valueOf(const std::array<std::pair<Value, std::string_view>, N>& table, std::string_view raw) {
    for (const auto& [value, candidate] : table) {
        if (candidate == raw) return value;
    }
    return std::nullopt;
}

const ChoiceWords& wordsOf(RepeatRule::Choice choice) {
    for (const ChoiceWords& words : kChoices) {
        if (words.choice == choice) return words;
    }
    return kChoices.front();
}

bool isWorkdays(const std::vector<int>& days) {
    return std::equal(days.begin(), days.end(), RepeatRule::workdays.begin(), RepeatRule::workdays.end());
}

std::string timesLabel(const RepeatRule::Times& times) {
    return std::to_string(times.count) + (times.count == 1 ? " time a " : " times a ") +
           std::string(rawValue(times.period));
}

}  // namespace

std::string_view rawValue(RepeatRule::Unit unit) noexcept { return rawOf(kUnits, unit); }
std::string_view rawValue(RepeatRule::Period period) noexcept { return rawOf(kPeriods, period); }
std::string_view rawValue(RepeatRule::Choice choice) noexcept { return wordsOf(choice).id; }
std::string_view title(RepeatRule::Choice choice) noexcept { return wordsOf(choice).title; }

std::optional<RepeatRule::Unit> repeatUnitFromRawValue(std::string_view raw) noexcept {
    return valueOf(kUnits, raw);
}

std::optional<RepeatRule::Period> repeatPeriodFromRawValue(std::string_view raw) noexcept {
    return valueOf(kPeriods, raw);
}

std::optional<RepeatRule::Choice> repeatChoiceFromRawValue(std::string_view raw) noexcept {
    for (const ChoiceWords& words : kChoices) {
        if (words.id == raw) return words.choice;
    }
    return std::nullopt;
}

std::string RepeatRule::everyLabel(int count, Unit unit) {
    const std::string word(rawValue(unit));
    if (count == 1) return "Every " + word;
    return "Every " + std::to_string(count) + " " + word + "s";
}

std::array<int, 7> RepeatRule::dayOrder(const std::optional<std::string>& weekStart) {
    if (weekStart == "monday") return {1, 2, 3, 4, 5, 6, 0};
    return {0, 1, 2, 3, 4, 5, 6};
}

std::string RepeatRule::dayList(const std::vector<int>& days, const std::optional<std::string>& weekStart) {
    std::string list;
    for (int day : dayOrder(weekStart)) {
        if (std::find(days.begin(), days.end(), day) == days.end()) continue;
        if (!list.empty()) list += ", ";
        list += dayLabels[static_cast<std::size_t>(day)];
    }
    return list;
}

std::optional<std::string> RepeatRule::label(const std::optional<std::string>& weekStart) const {
    return std::visit(
        [&weekStart](const auto& k) -> std::optional<std::string> {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, None> || std::is_same_v<K, Unknown>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<K, Daily>) {
                return "Every day";
            } else if constexpr (std::is_same_v<K, Weekly>) {
                return "Every week";
            } else if constexpr (std::is_same_v<K, Monthly>) {
                return "Every month";
            } else if constexpr (std::is_same_v<K, Weekdays>) {
                return isWorkdays(k.days) ? std::string("Weekdays") : dayList(k.days, weekStart);
            } else if constexpr (std::is_same_v<K, Interval>) {
                return everyLabel(k.every, k.unit);
            } else if constexpr (std::is_same_v<K, Times>) {
                return timesLabel(k);
            } else {
                static_assert(std::is_same_v<K, Custom>);
                if (k.unit == Unit::week && !k.days.empty()) {
                    return everyLabel(k.every, Unit::week) + " on " + dayList(k.days, weekStart);
                }
                return everyLabel(k.every, k.unit);
            }
        },
        kind_);
}

}  // namespace vevu
