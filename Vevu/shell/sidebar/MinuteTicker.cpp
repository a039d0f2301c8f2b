/*
 * Turns readings of the wall clock into one tick per change of minute. A wake and a clock change
 * both end in look(), which compares the minute of now with the last one seen and arms the next
 * wake whether or not they differ.
 */
#include "Vevu/shell/sidebar/MinuteTicker.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/sidebar/ClockSetWatch.hpp"

namespace vevu {
namespace {

constexpr double msPerMinute = 60'000;
// Far beyond any calendar's range, well inside int64 and exact as doubles.
constexpr double farMinutes = 1e15;

}  // namespace

std::int64_t minuteOf(double ms) {
    if (!std::isfinite(ms)) return 0;
    // Clamped before the cast, as a double outside int64's range has no defined conversion.
    // Flooring puts -1 ms in minute -1, not 0.
    return static_cast<std::int64_t>(std::clamp(std::floor(ms / msPerMinute), -farMinutes, farMinutes));
}

MinuteTicker::MinuteTicker(Clock& clock, exec::MainExecutor main, QObject* parent)
    : QObject(parent),
      clock_(clock),
      minute_(minuteOf(clock.nowMillis())),
      wake_(clock, std::move(main), [this] { look(); }) {
    armForNextMinute(clock_.nowMillis());
}

MinuteTicker* MinuteTicker::forModel(AppModel& model, QObject* parent) {
    auto* ticker = new MinuteTicker(model.runtime().clock(), model.runtime().mainExecutor(), parent);
    if (ClockSetWatch* watch = ClockSetWatch::shared()) {
        connect(watch, &ClockSetWatch::clockSet, ticker, &MinuteTicker::clockChanged);
    }
    return ticker;
}

void MinuteTicker::clockChanged() { look(); }

void MinuteTicker::look() {
    const double now = clock_.nowMillis();
    const std::int64_t minute = minuteOf(now);
    // Armed before the early return, so a wake that finds the same minute still has a successor.
    armForNextMinute(now);
    if (minute == minute_) return;
    minute_ = minute;
    emit ticked();
}

void MinuteTicker::armForNextMinute(double nowMs) {
    // At 90,000 ms the minute is 1, its end 120,000 ms, and the wake 30 seconds off.
    const double next = static_cast<double>(minuteOf(nowMs) + 1) * msPerMinute;
    wake_.armIn(std::isfinite(nowMs) ? (next - nowMs) / 1000 : 60);
}

}  // namespace vevu
