// Ticks at every turn of a minute of the model's wall clock, for views
// whose text depends on the time (a count of what has come due, an age).
// After each tick, and whenever the wall clock is set or the computer
// wakes, it measures again how far the next turn of the minute is, so it
// neither drifts as a 60-second interval would nor ticks more than once
// for a minute: a suspend or a clock jump gives one tick at once, then
// ticks at the turns of the minute again.
//
//     auto* ticker = MinuteTicker::forModel(model, this);
//     connect(ticker, &MinuteTicker::ticked, this, [this] { refresh(); });
#pragma once

#include <QObject>

#include <cstdint>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/shell/sidebar/ClockWake.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu {

class AppModel;

class MinuteTicker : public QObject {
    Q_OBJECT

public:
    // Starts at once; the minute of now counts as seen (no tick for it).
    MinuteTicker(Clock& clock, exec::MainExecutor main, QObject* parent = nullptr);
    // On the model's clock and main executor, following the computer's
    // clock changes.
    [[nodiscard]] static MinuteTicker* forModel(AppModel& model, QObject* parent);

    // The wall clock may have moved other than by the passing of time:
    // ticks at once when its minute changed, and measures again.
    void clockChanged();

    // The minute last ticked (or seen at the start), counted from 1970.
    [[nodiscard]] std::int64_t minute() const noexcept { return minute_; }

signals:
    void ticked();

private:
    void look();
    void armForNextMinute(double nowMs);

    Clock& clock_;
    std::int64_t minute_;
    ClockWake wake_;
};

// The minute of a wall-clock time: whole minutes since 1970, floored, held
// in range for times that are not numbers or far outside any calendar.
[[nodiscard]] std::int64_t minuteOf(double ms);

}  // namespace vevu
