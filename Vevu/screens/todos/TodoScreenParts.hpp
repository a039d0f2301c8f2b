// What the todo screens take besides the model: where they read now and the
// calendar (the cards' due texts, the column's groups) and how they make
// the check's wait. The app's defaults are the wall clock, the user's
// calendar and precise timers; tests pin both on one fake clock.
#pragma once

#include <memory>

#include "forms/OneShotTimer.hpp"
#include "kit/CardClock.hpp"

namespace vevu {

struct TodoScreenParts {
    CardClock clock = systemCardClock();
    OneShotTimerFactory timers = [] { return makePreciseOneShotTimer(); };
};

}  // namespace vevu
