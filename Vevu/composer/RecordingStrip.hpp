// The row the composer shows while a voice note records: a red dot (or the
// amber pause mark), the time recorded, about how long the note may grow
// ("of about 2 hr 11 min", or "Paused"), and a level meter of the last 28
// input levels. It only reads: pausing and stopping are the composer's.
//
// Ten times a second it reads the time, shifts the oldest level out and
// the input's level in, and takes the recording's size budget. The composer
// keeps one strip while the recording is shown and hands it each new clock
// (setClock, on pause and resume); the levels and the budget stay. A new
// strip starts from 28 silent levels and an empty budget.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "capture/RecordingClock.hpp"
#include "capture/VoiceBudget.hpp"
#include "forms/OneShotTimer.hpp"

namespace vevu {

class AppModel;
class TextLabel;
class Waveform;

// What the strip reads on each tick.
struct RecordingMeter {
    std::function<double()> now;                    // ms since 1970
    std::function<double()> level;                  // the input level, 0 to 1
    std::function<VoiceBudget(double now)> budget;  // the recording measured at `now`

    // The model's clock, its recording level and its microphone's budget.
    [[nodiscard]] static RecordingMeter of(AppModel& model);
};

class RecordingStrip : public QWidget {
public:
    static constexpr int levelCount = 28;
    static constexpr std::chrono::milliseconds tickInterval{100};

    RecordingStrip(RecordingClock clock, RecordingMeter meter,
                   const OneShotTimerFactory& timers = makePreciseOneShotTimer, QWidget* parent = nullptr);
    ~RecordingStrip() override;

    // The model's clock changed (paused or resumed): shown at once.
    void setClock(RecordingClock clock);
    [[nodiscard]] const RecordingClock& clock() const { return clock_; }

    [[nodiscard]] const std::vector<double>& levels() const { return levels_; }
    [[nodiscard]] const VoiceBudget& budget() const { return budget_; }

    // The parts as shown, for tests and the gallery.
    [[nodiscard]] QWidget& statusMark() const { return *mark_; }
    [[nodiscard]] TextLabel& timeLabel() const { return *time_; }
    [[nodiscard]] TextLabel& statusText() const { return *status_; }
    [[nodiscard]] Waveform& meterView() const { return *waveform_; }

private:
    void tick();
    void present(double now);

    RecordingClock clock_;
    RecordingMeter meter_;
    std::vector<double> levels_;
    VoiceBudget budget_{0, 0};
    QWidget* mark_;
    TextLabel* time_;
    TextLabel* status_;
    Waveform* waveform_;
    std::unique_ptr<OneShotTimer> timer_;
};

}  // namespace vevu
