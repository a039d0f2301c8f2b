/*
 * Each wake arms the next one before it emits the tick, so a slot that calls stop() in answer
 * cancels that next wake.
 */
#include "Vevu/shell/sidebar/IntervalTicker.hpp"

#include <utility>

namespace vevu {

IntervalTicker::IntervalTicker(Clock& clock, exec::MainExecutor main, double seconds, QObject* parent)
    : QObject(parent), seconds_(seconds), wake_(clock, std::move(main), [this] {
          wake_.armIn(seconds_);
          emit ticked();
      }) {}

void IntervalTicker::start() { wake_.armIn(seconds_); }

void IntervalTicker::stop() { wake_.cancel(); }

}  // namespace vevu
