// Tells the app when the computer's wall clock was set (by the user, by
// time synchronisation stepping it): one watch for the whole process, made
// on first use and owned by the application object.
#pragma once

#include <QObject>

#include <memory>

namespace vevu {

namespace exec {
class WallClockAlarm;
}

class ClockSetWatch : public QObject {
    Q_OBJECT

public:
    // The process's watch; none without a QCoreApplication, or when the
    // kernel gives no timer for it (then nothing is told).
    [[nodiscard]] static ClockSetWatch* shared();
    ~ClockSetWatch() override;

signals:
    void clockSet();

private:
    explicit ClockSetWatch(QObject* parent);
    void armAgain();

    std::unique_ptr<exec::WallClockAlarm> alarm_;
};

}  // namespace vevu
