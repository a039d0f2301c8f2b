// Raw values, picker titles and labels of repeat rules.
#include <algorithm>
#include <type_traits>

#include "model/NameTable.hpp"
#include "planning/RepeatRule.hpp"

namespace vevu {
namespace {

// These names serve three uses: they are written to JSON, read back from it, and used as the words
// in everyLabel. Changing one would make stored rules with the old name read as `day`.
constexpr auto kUnits = nameTable<RepeatRule::Unit>({
    {RepeatRule::Unit::day, "day"},
    {RepeatRule::Unit::week, "week"},
    {RepeatRule::Unit::month, "month"},
});

constexpr auto kPeriods = nameTable<RepeatRule::Period>({
    {RepeatRule::Period::week, "week"},
    {RepeatRule::Period::month, "month"},
});

// A choice's id is its raw value.
constexpr auto kChoiceIds = nameTable<RepeatRule::Choice>({
    {RepeatRule::Choice::none, "none"},
    {RepeatRule::Choice::daily, "daily"},
    {RepeatRule::Choice::weekly, "weekly"},
    {RepeatRule::Choice::monthly, "monthly"},
    {RepeatRule::Choice::weekdays, "weekdays"},
    {RepeatRule::Choice::interval, "interval"},
    {RepeatRule::Choice::custom, "custom"},
});

// Text for display only. Reading a choice goes through kChoiceIds, so a title can change without
// affecting raw values.
constexpr auto kChoiceTitles = nameTable<RepeatRule::Choice>({
    {RepeatRule::Choice::none, "Doesn\u2019t repeat"},
    {RepeatRule::Choice::daily, "Every day"},
    {RepeatRule::Choice::weekly, "Every week"},
    {RepeatRule::Choice::monthly, "Every month"},
    {RepeatRule::Choice::weekdays, "Specific weekdays"},
    {RepeatRule::Choice::interval, "Every N\u2026"},
    {RepeatRule::Choice::custom, "Custom"},
});

// Compares length and order as well as the days themselves, so it relies on the ascending order
// the reader gives every list.
bool isWorkdays(const std::vector<int>& days) {
    return std::equal(days.begin(), days.end(), RepeatRule::workdays.begin(), RepeatRule::workdays.end());
}

// Gives "1 time a week" or "3 times a month".
std::string timesLabel(const RepeatRule::Times& times) {
    return std::to_string(times.count) + (times.count == 1 ? " time a " : " times a ") +
           std::string(rawValue(times.period));
}

}  // namespace

// The fallback is for a value outside the enum. It matches unitIn, which also settles on `day`.
std::string_view rawValue(RepeatRule::Unit unit) noexcept { return kUnits.name(unit).value_or("day"); }
std::string_view rawValue(RepeatRule::Period period) noexcept { return kPeriods.name(period).value_or("week"); }
std::string_view rawValue(RepeatRule::Choice choice) noexcept { return kChoiceIds.name(choice).value_or("none"); }
std::string_view title(RepeatRule::Choice choice) noexcept { return kChoiceTitles.name(choice).value_or(""); }

// Gives nullopt for a name not in the table; the lookup itself picks no default, and unitIn then
// chooses `day`.
std::optional<RepeatRule::Unit> repeatUnitFromRawValue(std::string_view raw) noexcept { return kUnits.value(raw); }

std::optional<RepeatRule::Period> repeatPeriodFromRawValue(std::string_view raw) noexcept {
    return kPeriods.value(raw);
}

std::optional<RepeatRule::Choice> repeatChoiceFromRawValue(std::string_view raw) noexcept {
    return kChoiceIds.value(raw);
}

// Gives "Every week" for 1 and "Every 3 weeks" for 3. The plural just adds an "s", which a new
// unit word would have to allow.
std::string RepeatRule::everyLabel(int count, Unit unit) {
    const std::string word(rawValue(unit));
    if (count == 1) return "Every " + word;
    return "Every " + std::to_string(count) + " " + word + "s";
}

// An absent setting compares unequal to "monday" and so starts the week on Sunday, the same choice
// RepeatSchedule::calendar makes.
std::array<int, 7> RepeatRule::dayOrder(const std::optional<std::string>& weekStart) {
    if (weekStart == "monday") return {1, 2, 3, 4, 5, 6, 0};
    return {0, 1, 2, 3, 4, 5, 6};
}

// Walks the week and not the list, so the result follows the user's week: {0, 1} puts Sunday last
// when weeks start on Monday and first otherwise. A day listed twice appears once, and a number
// outside 0 to 6 is passed over and never becomes an index into dayLabels.
std::string RepeatRule::dayList(const std::vector<int>& days, const std::optional<std::string>& weekStart) {
    std::string list;
    for (int day : dayOrder(weekStart)) {
        if (std::find(days.begin(), days.end(), day) == days.end()) continue;
        if (!list.empty()) list += ", ";
        list += dayLabels[static_cast<std::size_t>(day)];
    }
    return list;
}

// No label means there is nothing to show: the rule is `None` or of an unknown kind.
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
                // Both branches have to be std::string; a bare literal would leave the choice to
                // an implicit conversion.
                return isWorkdays(k.days) ? std::string("Weekdays") : dayList(k.days, weekStart);
            } else if constexpr (std::is_same_v<K, Interval>) {
                return everyLabel(k.every, k.unit);
            } else if constexpr (std::is_same_v<K, Times>) {
                return timesLabel(k);
            } else {
                // A kind added to the variant stops the build here until it gets its own label,
                // and does not pass as a custom rule.
                static_assert(std::is_same_v<K, Custom>);
                // Days are named only for weeks, as Stepper::next ignores them for the other
                // units. Custom every 2 weeks with {1, 4} reads "Every 2 weeks on " and the two
                // day labels; every 2 months with the same days reads "Every 2 months".
                if (k.unit == Unit::week && !k.days.empty()) {
                    return everyLabel(k.every, Unit::week) + " on " + dayList(k.days, weekStart);
                }
                return everyLabel(k.every, k.unit);
            }
        },
        kind_);
}

}  // namespace vevu
