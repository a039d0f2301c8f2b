// Where the cards read "now" and the calendar when they write their dates.
// A card asks once each time its owner builds or updates it; nothing ticks,
// so a card's "2 hr. ago" is as fresh as its last update. Tests pin both.
#pragma once

#include <functional>

#include "platform/time/Calendar.hpp"

namespace vevu {

struct CardMoment {
    double now = 0;  // ms since 1970
    time::Calendar calendar;
};

using CardClock = std::function<CardMoment()>;

// The wall clock and the user's calendar (zone, locale, first weekday).
[[nodiscard]] CardClock systemCardClock();

}  // namespace vevu
