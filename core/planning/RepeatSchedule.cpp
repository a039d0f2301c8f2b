#include "planning/RepeatSchedule.hpp"

#include "planning/RepeatStepper.hpp"

namespace vevu::RepeatSchedule {
namespace {

// Steps taken after the first to catch up with today, at most.
constexpr int kMaxCatchUpSteps = 500;

// The rule's own anchor, else the one handed in, else the due time; an
// anchor the calendar cannot place counts as none.
double effectiveAnchor(const RepeatRule& rule, std::optional<double> anchor, double from,
                       const time::Calendar& calendar) {
    for (const std::optional<double>& candidate : {rule.anchorAt(), anchor}) {
        if (candidate && calendar.startOfDay(*candidate)) return *candidate;
    }
    return from;
}

}  // namespace

time::Calendar calendar(const time::Calendar& calendar, const std::optional<std::string>& weekStart) {
    return calendar.withFirstWeekday(weekStart == "monday" ? 2 : 1);
}

std::optional<double> nextDue(double from, const RepeatRule& rule, double now, std::optional<double> anchor,
                              const time::Calendar& calendar) {
    // The kinds that make a next copy are exactly those with a schedule.
    if (!rule.makesNextCopy()) return std::nullopt;
    const std::optional<double> today = calendar.startOfDay(now);
    if (!today || !calendar.startOfDay(from)) return std::nullopt;

    const Stepper stepper(calendar);
    const double anchorAt = effectiveAnchor(rule, anchor, from, calendar);
    std::optional<double> due = stepper.next(rule.kind(), from, anchorAt);
    for (int extra = 0; due; ++extra) {
        const std::optional<double> dueDay = calendar.startOfDay(*due);
        if (!dueDay) return std::nullopt;
        if (*dueDay > *today || extra == kMaxCatchUpSteps) return due;
        const std::optional<double> later = stepper.next(rule.kind(), *due, anchorAt);
        if (!later) return std::nullopt;
        if (!(*later > *due)) return due;
        due = later;
    }
    return std::nullopt;
}

}  // namespace vevu::RepeatSchedule
