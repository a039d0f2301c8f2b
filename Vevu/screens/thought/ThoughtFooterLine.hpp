// The line at the foot of a thought: when it was vevued, from where, and
// whether it was edited since.
#pragma once

#include <string>

#include "model/Note.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

// "Vevued " and the creation time (the locale's abbreviated date and short
// time, in the calendar's zone); " from " and the source's feed label unless
// the thought came from the web or the phone app; " · edited" when it was
// updated more than a minute after it was sealed (created, when never
// sealed).
[[nodiscard]] std::string thoughtFooterLine(const Note& note, const time::Calendar& calendar);

}  // namespace vevu
