// Qt's animations on a clock the test moves by hand: while one is alive,
// every QAbstractAnimation of the program reads this clock's time and steps
// only when the test advances it, so no test sleeps for an animation.
#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

namespace vevu::fixtures {

class ManualAnimationClock : public QAnimationDriver {
public:
    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }

    ManualAnimationClock(const ManualAnimationClock&) = delete;
    ManualAnimationClock& operator=(const ManualAnimationClock&) = delete;

    // Moves the clock on and lets running animations take the new time.
    // Qt starts newly registered animations, and this clock with them, from
    // queued calls; they take their start time at the tick after that. So
    // pending calls run and a tick at the current time comes first.
    void advanceBy(qint64 milliseconds) {
        QCoreApplication::processEvents();
        advance();
        QCoreApplication::processEvents();
        advance();
        now_ += milliseconds;
        advance();
    }

    [[nodiscard]] qint64 elapsed() const override { return now_; }

private:
    qint64 now_ = 0;
};

}  // namespace vevu::fixtures
