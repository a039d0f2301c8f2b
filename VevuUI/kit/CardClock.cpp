/*
 * Gives cards a clock that reads the time and calendar afresh on each call.
 */
#include "kit/CardClock.hpp"

#include "platform/time/Clock.hpp"

namespace vevu {

CardClock systemCardClock() {
    return [] { return CardMoment{time::nowMs(), time::Calendar::current()}; };
}

}  // namespace vevu
