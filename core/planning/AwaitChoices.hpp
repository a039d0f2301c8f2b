// The small enumerations around awaits: the user's default check-on
// interval, the choices offered when chasing, where a check-on time stands
// against today and why an await needs checking. Raw values are the stored
// and wire texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vevu {

// The check-on interval a new await gets unless it names a date.
enum class AwaitCheckOnDefault { threeDays, oneWeek, none };

// When the user chases: look again tomorrow, in three days or next week.
enum class CheckAgainChoice { tomorrow, threeDays, nextWeek };

enum class CheckOnState { overdue, today, later, none };

// The check-on time has come, or the await's meeting has ended.
enum class CheckOnReason { date, event };

inline constexpr std::array<AwaitCheckOnDefault, 3> allAwaitCheckOnDefaults{
    AwaitCheckOnDefault::threeDays, AwaitCheckOnDefault::oneWeek, AwaitCheckOnDefault::none};
inline constexpr std::array<CheckAgainChoice, 3> allCheckAgainChoices{
    CheckAgainChoice::tomorrow, CheckAgainChoice::threeDays, CheckAgainChoice::nextWeek};

// "three-days", "one-week", "none".
[[nodiscard]] std::string_view rawValue(AwaitCheckOnDefault value) noexcept;
// "3 days", "1 week", "No check date".
[[nodiscard]] std::string_view label(AwaitCheckOnDefault value) noexcept;
// 3, 7, or none.
[[nodiscard]] std::optional<std::int64_t> days(AwaitCheckOnDefault value) noexcept;

// "tomorrow", "three-days", "next-week"; also the choice's id.
[[nodiscard]] std::string_view rawValue(CheckAgainChoice choice) noexcept;
// "Tomorrow", "In 3 days", "Next week".
[[nodiscard]] std::string_view label(CheckAgainChoice choice) noexcept;
// 1, 3, 7.
[[nodiscard]] std::int64_t days(CheckAgainChoice choice) noexcept;

[[nodiscard]] std::string_view rawValue(CheckOnState state) noexcept;
[[nodiscard]] std::string_view rawValue(CheckOnReason reason) noexcept;

// Exact raw values only; none for any other text.
[[nodiscard]] std::optional<AwaitCheckOnDefault> awaitCheckOnDefaultFromRawValue(std::string_view raw) noexcept;
[[nodiscard]] std::optional<CheckAgainChoice> checkAgainChoiceFromRawValue(std::string_view raw) noexcept;
[[nodiscard]] std::optional<CheckOnState> checkOnStateFromRawValue(std::string_view raw) noexcept;
[[nodiscard]] std::optional<CheckOnReason> checkOnReasonFromRawValue(std::string_view raw) noexcept;

}  // namespace vevu
