// The numbers on the four section tiles, worked out from the model at a
// moment and in a calendar.
#pragma once

#include <cstddef>

#include "platform/time/Calendar.hpp"

namespace vevu {

class AppModel;

struct SectionCounts {
    std::size_t today = 0;   // open todos overdue or due today
    std::size_t todos = 0;   // open and proposed todos
    std::size_t stream = 0;  // live personal notes and live shared ones
    std::size_t awaits = 0;  // active awaits whose check-on time or meeting has come

    bool operator==(const SectionCounts&) const = default;
};

// `nowMs` is cut to whole milliseconds for the awaits, as their timeline
// gives it.
[[nodiscard]] SectionCounts sectionCounts(const AppModel& model, double nowMs, const time::Calendar& calendar);

}  // namespace vevu
