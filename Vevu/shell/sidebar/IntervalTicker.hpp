// Ticks every so many seconds of the model's continuous clock while it
// runs: the sync footer's refresh of its status line. A suspend longer than
// the interval gives one tick on resume, not one per interval missed.
#pragma once

#include <QObject>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/shell/sidebar/ClockWake.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu {

class IntervalTicker : public QObject {
    Q_OBJECT

public:
    IntervalTicker(Clock& clock, exec::MainExecutor main, double seconds, QObject* parent = nullptr);

    // Starts counting the interval from now; a running ticker starts over.
    void start();
    void stop();
    [[nodiscard]] bool running() const noexcept { return wake_.armed(); }

signals:
    void ticked();

private:
    double seconds_;
    ClockWake wake_;
};

}  // namespace vevu
