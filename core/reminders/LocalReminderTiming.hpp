// How a planned reminder is handed to the notification centre: a time
// interval when it is due within two hours (the centre counts it down
// exactly), a calendar minute beyond that (so the wall clock, not an
// interval measured now, decides across a clock or zone change), and nothing
// when its time passed two minutes ago or more.
//
// Times here are seconds since 1970, as doubles.
#pragma once

#include <optional>

namespace vevu::LocalReminderTiming {

// How late a reminder may still be shown, in seconds.
inline constexpr double grace = 120;
// How far ahead a reminder still gets an interval trigger, in seconds.
inline constexpr double nearTermLimit = 7200;

struct Trigger {
    enum class Kind { interval, calendar };

    Kind kind = Kind::calendar;
    double seconds = 0;  // the interval; unused for a calendar trigger

    [[nodiscard]] static Trigger interval(double seconds) noexcept { return {Kind::interval, seconds}; }
    [[nodiscard]] static Trigger calendar() noexcept { return {Kind::calendar, 0}; }

    // Calendar triggers are all equal; intervals when their seconds are.
    friend bool operator==(const Trigger& a, const Trigger& b) noexcept {
        return a.kind == b.kind && (a.kind == Kind::calendar || a.seconds == b.seconds);
    }
};

// With d = fireAt - now: calendar when d > nearTermLimit; an interval of d
// when d > 0; an interval of 1 when d > -grace; otherwise none. Every
// comparison is strict. A time that is not a number gives none.
[[nodiscard]] std::optional<Trigger> trigger(double fireAt, double now) noexcept;

}  // namespace vevu::LocalReminderTiming
