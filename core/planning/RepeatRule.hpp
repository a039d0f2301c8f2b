// How a todo repeats. The rule is stored in the todo as free JSON (written
// under "repeat"), next to the older one-word `recurrence`; `RepeatRule` is
// the typed reading of that JSON:
//
//   {"kind": "custom", "every": 2, "unit": "week", "days": [1, 4],
//    "anchorAt": 1749650400000}
//
// The stored value is kept exactly as it came (`raw`) and written back
// unchanged until the user edits the repeat; every edit writes a fresh
// object. Whatever is stored is still a rule: a value this version cannot
// read is `Unknown`, has no label, no picker choice and no next due date,
// and keeps its raw JSON. Nothing here throws.
//
// Day numbers run 0 (Sunday) to 6 (Saturday): a calendar's weekday (1-7,
// Sunday first) minus 1.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/Todo.hpp"
#include "model/TodoRecurrence.hpp"

namespace vevu {

class RepeatRule {
public:
    enum class Unit { day, week, month };
    enum class Period { week, month };
    // The entries of the repeat picker, in the order shown.
    enum class Choice { none, daily, weekly, monthly, weekdays, interval, custom };

    // The kinds a rule can read as.
    struct None {
        bool operator==(const None&) const = default;
    };
    struct Daily {
        bool operator==(const Daily&) const = default;
    };
    struct Weekly {
        bool operator==(const Weekly&) const = default;
    };
    struct Monthly {
        bool operator==(const Monthly&) const = default;
    };
    // On the listed weekdays.
    struct Weekdays {
        std::vector<int> days;
        bool operator==(const Weekdays&) const = default;
    };
    // Every N days, weeks or months.
    struct Interval {
        int every = 1;
        Unit unit = Unit::day;
        bool operator==(const Interval&) const = default;
    };
    // N times a week or a month: worded only, it never makes a next copy.
    struct Times {
        int count = 1;
        Period period = Period::week;
        bool operator==(const Times&) const = default;
    };
    // Every N units; with weeks, on the listed weekdays.
    struct Custom {
        int every = 1;
        Unit unit = Unit::week;
        std::vector<int> days;
        bool operator==(const Custom&) const = default;
    };
    // A stored value this version does not understand; `kind` is its "kind"
    // text when it had one.
    struct Unknown {
        std::optional<std::string> kind;
        bool operator==(const Unknown&) const = default;
    };
    using Kind = std::variant<None, Daily, Weekly, Monthly, Weekdays, Interval, Times, Custom, Unknown>;

    // Bounds of the counts a rule reads and the edits set.
    static constexpr int kMaxEvery = 99;
    static constexpr int kMaxCount = 30;

    static constexpr std::array<int, 5> workdays{1, 2, 3, 4, 5};
    // Indexed by day number.
    static constexpr std::array<std::string_view, 7> dayLabels{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 7> dayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                              "Thursday", "Friday", "Saturday"};

    // --- Reading and writing ------------------------------------------------
    // The rule of a stored value (the same as parse).
    explicit RepeatRule(JSONValue raw);
    // A fresh rule: json(kind, anchorAt) read back, so counts come back
    // clamped while `raw` keeps what was written.
    RepeatRule(const Kind& kind, std::optional<double> anchorAt);

    [[nodiscard]] static RepeatRule parse(JSONValue raw);
    // The stored object of a kind and an anchor. Counts are written as given;
    // the anchor only when finite and not zero, and never for `None`.
    [[nodiscard]] static JSONValue json(const Kind& kind, std::optional<double> anchorAt);
    // The rule and the object that stand for a legacy `recurrence`; its
    // `custom` means every 2 weeks on Monday and Thursday.
    [[nodiscard]] static RepeatRule legacy(TodoRecurrence recurrence);
    [[nodiscard]] static JSONValue legacyJSON(TodoRecurrence recurrence);
    // The todo's rule: its stored rule when present and not JSON null, else
    // its legacy `recurrence`.
    [[nodiscard]] static RepeatRule of(const Todo& todo);

    // Encoded as the raw value alone.
    [[nodiscard]] JSONValue toJSON() const { return raw_; }
    [[nodiscard]] static RepeatRule fromJSON(const JSONValue& json) { return parse(json); }

    [[nodiscard]] const JSONValue& raw() const noexcept { return raw_; }
    [[nodiscard]] const Kind& kind() const noexcept { return kind_; }
    [[nodiscard]] std::optional<double> anchorAt() const noexcept { return anchorAt_; }

    // --- Questions ----------------------------------------------------------
    [[nodiscard]] bool isKnown() const noexcept;
    // Completing the todo makes its next occurrence: every kind but `None`,
    // `Times` and `Unknown`.
    [[nodiscard]] bool makesNextCopy() const noexcept;
    // The legacy value written beside the rule.
    [[nodiscard]] TodoRecurrence recurrence() const noexcept;
    // The picker entry that shows the rule; none for `Times` and `Unknown`.
    [[nodiscard]] std::optional<Choice> choice() const noexcept;
    // The count and unit of `Interval` and `Custom`; none for other kinds.
    [[nodiscard]] std::optional<Interval> cadence() const;
    // The days of `Weekdays` and `Custom`; null for the other kinds.
    [[nodiscard]] const std::vector<int>* days() const noexcept;

    // --- Words --------------------------------------------------------------
    // "Every day", "Weekdays", "Mon, Wed, Fri", "Every 3 weeks",
    // "3 times a month", "Every 2 weeks on Mon, Thu"; none for `None` and
    // `Unknown`. `weekStart` is the user's setting ("monday" or other).
    [[nodiscard]] std::optional<std::string> label(const std::optional<std::string>& weekStart) const;
    // "Every day" for 1, "Every 3 weeks" for 3.
    [[nodiscard]] static std::string everyLabel(int count, Unit unit);
    // Day numbers in display order: Monday first exactly for "monday".
    [[nodiscard]] static std::array<int, 7> dayOrder(const std::optional<std::string>& weekStart);
    // The given days in display order as "Mon, Wed, Fri"; numbers outside
    // 0-6 and repeats are not shown.
    [[nodiscard]] static std::string dayList(const std::vector<int>& days, const std::optional<std::string>& weekStart);

    // --- Edits of the repeat editor; each returns a new rule ------------------
    [[nodiscard]] RepeatRule choosing(Choice choice) const;
    // Adds or removes a day of `Weekdays` and `Custom`; the last day stays.
    [[nodiscard]] RepeatRule togglingDay(int day) const;
    // `Interval` and `Custom` only; the count is clamped to 1-99.
    [[nodiscard]] RepeatRule withEvery(int every) const;
    // `Interval` and `Custom` only.
    [[nodiscard]] RepeatRule withUnit(Unit unit) const;
    // Every kind but `None` and `Unknown`; an anchor of zero or one that is
    // not finite leaves the rule without anchor.
    [[nodiscard]] RepeatRule anchoredAt(double anchorAt) const;

    friend bool operator==(const RepeatRule& a, const RepeatRule& b);

private:
    JSONValue raw_;
    Kind kind_;
    std::optional<double> anchorAt_;
};

[[nodiscard]] std::string_view rawValue(RepeatRule::Unit unit) noexcept;
[[nodiscard]] std::string_view rawValue(RepeatRule::Period period) noexcept;
// A choice's raw value is also its id.
[[nodiscard]] std::string_view rawValue(RepeatRule::Choice choice) noexcept;
// "Doesn’t repeat", "Every day", ..., "Every N…", "Custom".
[[nodiscard]] std::string_view title(RepeatRule::Choice choice) noexcept;

// Exact raw values only; none for any other text.
[[nodiscard]] std::optional<RepeatRule::Unit> repeatUnitFromRawValue(std::string_view raw) noexcept;
[[nodiscard]] std::optional<RepeatRule::Period> repeatPeriodFromRawValue(std::string_view raw) noexcept;
[[nodiscard]] std::optional<RepeatRule::Choice> repeatChoiceFromRawValue(std::string_view raw) noexcept;

inline constexpr std::array<RepeatRule::Choice, 7> allRepeatChoices{
    RepeatRule::Choice::none,     RepeatRule::Choice::daily,    RepeatRule::Choice::weekly, RepeatRule::Choice::monthly,
    RepeatRule::Choice::weekdays, RepeatRule::Choice::interval, RepeatRule::Choice::custom,
};

}  // namespace vevu
