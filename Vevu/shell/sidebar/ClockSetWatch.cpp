/*
 * Notices a set wall clock by holding an alarm too far ahead to ring by itself: when it wakes,
 * clockSet is emitted and the alarm is armed again for the next change.
 */
#include "Vevu/shell/sidebar/ClockSetWatch.hpp"

#include <QCoreApplication>
#include <QPointer>

#include <string>
#include <system_error>

#include "kit/QtMainExecutor.hpp"
#include "platform/exec/WallClockAlarm.hpp"
#include "platform/log/Log.hpp"

namespace vevu {
namespace {

// An alarm this far ahead (the year 9999) never rings by itself; setting
// the clock still wakes it.
constexpr double never = 253'402'300'799'000.0;

constexpr log::Logger kClockLog("clock");

}  // namespace

ClockSetWatch* ClockSetWatch::shared() {
    // A QPointer turns null when the application object deletes the watch, so no dangling pointer
    // is returned later.
    static QPointer<ClockSetWatch> watch;
    if (watch.isNull() && QCoreApplication::instance() != nullptr) {
        try {
            watch = new ClockSetWatch(QCoreApplication::instance());
        } catch (const std::system_error& error) {
            kClockLog.error("no watch on clock changes: " + std::string(error.what()));
            // The pointer stays null, so the next call tries again.
            return nullptr;
        }
    }
    return watch.data();
}

ClockSetWatch::ClockSetWatch(QObject* parent) : QObject(parent) {
    alarm_ = std::make_unique<exec::WallClockAlarm>(qtMainExecutor(), [this] {
        emit clockSet();
        armAgain();
    });
    armAgain();
}

// Defined here because unique_ptr needs the complete WallClockAlarm to delete it.
ClockSetWatch::~ClockSetWatch() = default;

void ClockSetWatch::armAgain() { alarm_->wakeAt(never); }

}  // namespace vevu
