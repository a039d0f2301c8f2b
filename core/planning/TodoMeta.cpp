#include "planning/TodoMeta.hpp"

#include <cstdint>
#include <variant>

#include "planning/RepeatRule.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::TodoMeta {
namespace {

constexpr int kDefaultHour = 8;

// "Today", "Tomorrow" or "Yesterday" when the due time falls on one of those
// days of the calendar: today's day number, the one after it (the day of
// now plus one day) or the one before.
std::optional<std::string> relativeDay(double dueAt, double now, const time::Calendar& calendar) {
    const std::optional<std::int64_t> dueDay = calendar.dayNumber(dueAt);
    const std::optional<std::int64_t> today = calendar.dayNumber(now);
    if (!dueDay || !today) return std::nullopt;
    switch (*dueDay - *today) {
        case 0: return "Today";
        case 1: return "Tomorrow";
        case -1: return "Yesterday";
        default: return std::nullopt;
    }
}

}  // namespace

bool isOverdue(const Todo& todo, double now, const time::Calendar& calendar) {
    if (todo.status.rawValue() != "open" || !todo.dueAt) return false;
    const std::optional<double> today = calendar.startOfDay(now);
    // Without a start of today nothing is reported overdue.
    return today && *todo.dueAt < *today;
}

std::optional<double> activeReminder(const Todo& todo) {
    if (!todo.nudgeAt || todo.nudgeStatus == "cancelled" || todo.nudgeStatus == "sent") return std::nullopt;
    return todo.nudgeAt;
}

std::optional<std::string> due(const Todo& todo, double now, const time::Calendar& calendar,
                               const time::Calendar& display) {
    if (!todo.dueAt) return std::nullopt;
    const double dueAt = *todo.dueAt;
    // The argument of value_or is evaluated first, so the date is formatted even when a relative
    // word replaces it.
    std::string label = relativeDay(dueAt, now, calendar).value_or(time::formatSkeleton(dueAt, "EEEMMMd", display));
    if (todo.dateOnly != true) {
        label += " \u00B7 ";
        label += time::formatStyles(dueAt, time::FormatStyle::none, time::FormatStyle::shortStyle, display);
    }
    return label;
}

std::optional<std::string> repeatLabel(const Todo& todo, const std::optional<std::string>& weekStart) {
    const RepeatRule rule = RepeatRule::of(todo);
    if (!rule.isKnown()) return "Custom repeat";
    return rule.label(weekStart);
}

bool canEditRepeat(const Todo& todo) { return RepeatRule::of(todo).choice().has_value(); }

double todayAtDefaultHour(std::optional<std::int64_t> hour, double now, const time::Calendar& calendar) {
    // The range is checked on the 64-bit value before narrowing, so a huge hour cannot wrap into a
    // valid one. Hour 0 is kept as midnight; 24 becomes 8.
    const int used = hour && *hour >= 0 && *hour <= 23 ? static_cast<int>(*hour) : kDefaultHour;
    return time::truncateMs(calendar.settingTime(now, used, 0, 0).value_or(now));
}

double keepingTime(double timeOfDay, double day, const time::Calendar& calendar) {
    // Hour and minute fall back together. A time of 14:35:20 gives 14:35:00 on the target day.
    const std::optional<time::DateComponents> parts = calendar.components(timeOfDay);
    const int hour = parts ? parts->hour : kDefaultHour;
    const int minute = parts ? parts->minute : 0;
    return time::truncateMs(calendar.settingTime(day, hour, minute, 0).value_or(day));
}

}  // namespace vevu::TodoMeta
