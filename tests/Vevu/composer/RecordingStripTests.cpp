// The strip under a running voice note, on a clock and a meter the test
// moves: the time, the budget's label, the level history shifting each
// tick, and the paused look; its levels and budget survive a new clock.
#include <QGraphicsOpacityEffect>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "Vevu/composer/RecordingStrip.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Waveform.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace recording_strip_tests {

// One timer, fired by the test.
struct TickSource {
    // Timers made by the factory keep no state of their own: the wait and the callback live in the
    // source, where the test reads and fires them. The source must outlive the strip that holds
    // the timer.
    struct Timer final : OneShotTimer {
        explicit Timer(TickSource& source) : source_(source) {}
        void start(std::chrono::milliseconds wait, std::function<void()> fire) override {
            // The wait is only recorded, never waited for; time moves when the test calls tick().
            source_.wait = wait;
            source_.fire = std::move(fire);
        }
        // Only stop() empties the callback. Destroying a Timer leaves it in place, which is what
        // lets AStripGoneStopsTicking tell a stopped timer from one merely dropped.
        void stop() override { source_.fire = nullptr; }
        // Armed means a callback is waiting, so the timer already reads as inactive while its own
        // callback runs.
        [[nodiscard]] bool isActive() const override { return static_cast<bool>(source_.fire); }
        TickSource& source_;
    };

    std::chrono::milliseconds wait{0};
    std::function<void()> fire;
    double nowMs = 1'000'000;

    // Timers from one factory share a single callback slot, so starting a second one would replace
    // the first one's callback.
    OneShotTimerFactory factory() {
        return [this] { return std::make_unique<Timer>(*this); };
    }
    // 0.1 seconds pass and the timer fires.
    void tick() {
        // The clock moves before the callback runs, so the strip reads the new moment during its
        // tick.
        nowMs += 100;
        // The callback is taken out before it runs. A strip that starts the timer again from
        // inside it then fills the empty slot, and that new callback is not wiped afterwards.
        auto run = std::exchange(fire, nullptr);
        // Fails when nothing is armed, so a loop of ticks also proves that the strip armed its
        // timer again after each one.
        ASSERT_TRUE(run);
        run();
    }
};

// What the strip is told about the sound and the budget. A test changes a field and the strip sees
// it at its next tick.
struct Meter {
    double level = 0;
    VoiceBudget budget{0, 0};
    // The moments at which the budget was asked for, in order.
    std::vector<double> budgetAsked;
};

struct RecordingStripTest : fixtures::WidgetTest {
    TickSource ticks;
    Meter meter;

    // The three callbacks read the fixture through this at each call, so values set after the
    // strip was made still reach it.
    RecordingMeter recordingMeter() {
        return RecordingMeter{[this] { return ticks.nowMs; }, [this] { return meter.level; },
                              [this](double now) {
                                  meter.budgetAsked.push_back(now);
                                  return meter.budget;
                              }};
    }
    // The start is in milliseconds but the banked time is in seconds.
    RecordingClock runningSince(double startMs, double banked = 0) {
        RecordingClock clock(startMs);
        clock.banked = banked;
        return clock;
    }
    RecordingClock pausedAt(double banked) {
        RecordingClock clock(0);
        clock.isPaused = true;
        clock.banked = banked;
        // Without a running start only the banked seconds count, so the 0 given to the constructor
        // has no effect.
        clock.runningSince = std::nullopt;
        return clock;
    }
    std::unique_ptr<RecordingStrip> make(RecordingClock clock) {
        return std::make_unique<RecordingStrip>(clock, recordingMeter(), ticks.factory());
    }
};

double opacityOf(QWidget& widget) {
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    // A missing or disabled effect counts as fully opaque.
    return effect && effect->isEnabled() ? effect->opacity() : 1.0;
}

// The colour drawn in the middle of the meter's newest bar.
QColor newestBarColor(RecordingStrip& strip) {
    strip.resize(strip.sizeHint().expandedTo(QSize(400, 0)));
    const QImage image = fixtures::renderWidget(strip, 2);
    const QPointF centre = strip.meterView().bars().back().center();
    // The bars are in the meter view's coordinates and the image covers the whole strip, so the
    // point is mapped before the pixel is read.
    return fixtures::pixelAt(image, strip.meterView().mapTo(&strip, centre.toPoint()));
}

TEST_F(RecordingStripTest, ANewStripShowsItsClockAnEmptyBudgetAndAFlatMeter) {
    auto strip = make(runningSince(ticks.nowMs));
    EXPECT_EQ(strip->timeLabel().text(), "0:00");
    EXPECT_EQ(strip->statusText().text(), "of about 2 hr 11 min");
    EXPECT_EQ(strip->levels(), std::vector<double>(28, 0.0));
    EXPECT_EQ(strip->meterView().levels(), std::vector<double>(28, 0.0));
    EXPECT_EQ(strip->meterView().size(), QSize(140, 22));
    EXPECT_EQ(fixtures::readAccessible(strip->timeLabel()).name, "Recording, 0:00");
    EXPECT_TRUE(isHiddenFromAccessibility(strip->statusMark()));
    EXPECT_EQ(strip->statusMark().size(), QSize(8, 8));
    EXPECT_TRUE(meter.budgetAsked.empty());  // nothing is read before the first tick
    // The same 0.1 seconds by which tick() moves the clock.
    EXPECT_EQ(ticks.wait, std::chrono::milliseconds(100));
    EXPECT_TRUE(fixtures::sameColor(newestBarColor(*strip), roleColor(ColorRole::accent, *strip), 8));
}

TEST_F(RecordingStripTest, EachTickShiftsTheOldestLevelOutAndTheNewestIn) {
    auto strip = make(runningSince(ticks.nowMs));
    meter.level = 0.5;
    ticks.tick();
    // One tick on a flat history of 28 leaves 27 zeros with the new level last.
    std::vector<double> expected(27, 0.0);
    expected.push_back(0.5);
    EXPECT_EQ(strip->levels(), expected);
    EXPECT_EQ(strip->meterView().levels(), expected);

    // 28 ticks fill every place, so the 0.5 and the zeros are gone: 0.01 from the first round is
    // now the oldest, 0.28 the newest.
    for (int i = 1; i <= 28; ++i) {
        meter.level = i / 100.0;
        ticks.tick();
    }
    ASSERT_EQ(strip->levels().size(), 28u);
    EXPECT_DOUBLE_EQ(strip->levels().front(), 0.01);  // oldest on the left
    EXPECT_DOUBLE_EQ(strip->levels().back(), 0.28);
}

TEST_F(RecordingStripTest, TheTimeAndBudgetFollowTheClockAndTheRecording) {
    // 750 seconds of running plus 12 banked make 762 seconds, which is 12:42. The tick below adds
    // 0.1 seconds, too little to change the label.
    auto strip = make(runningSince(ticks.nowMs - 750'000, 12));
    EXPECT_EQ(strip->timeLabel().text(), "12:42");
    meter.budget = VoiceBudget(2'000'000, 120);
    ticks.tick();
    // One tick asks once, with the moment the clock has just reached.
    EXPECT_EQ(meter.budgetAsked, std::vector<double>{ticks.nowMs});
    EXPECT_EQ(strip->budget(), meter.budget);
    EXPECT_EQ(strip->statusText().text(), QString::fromStdString(meter.budget.totalLabel()));
    EXPECT_EQ(strip->statusText().colorRole(), ColorRole::secondaryLabel);
    EXPECT_EQ(fixtures::readAccessible(strip->timeLabel()).name, "Recording, 12:42");
}

// A run that starts after the moment shown (the system clock went back)
// adds nothing: the time never drops below what was banked.
TEST_F(RecordingStripTest, ARunStartingLaterAddsNothing) {
    auto strip = make(runningSince(ticks.nowMs + 60'000, 7));
    EXPECT_EQ(strip->timeLabel().text(), "0:07");
}

TEST_F(RecordingStripTest, PausedTheTimeStopsTheMeterFadesAndFlattens) {
    auto strip = make(runningSince(ticks.nowMs));
    meter.level = 0.8;
    // 70 ticks also exceed the 28 places of the history, so every level is 0.8 when the pause
    // comes.
    for (int i = 0; i < 70; ++i) ticks.tick();  // 7 seconds
    EXPECT_EQ(strip->timeLabel().text(), "0:07");
    const VoiceBudget budget = strip->budget();

    // The checks up to the loop below run without a tick, so the paused look must come from
    // setClock itself.
    strip->setClock(pausedAt(7));
    meter.level = 0;  // the model reads no level while paused
    EXPECT_EQ(strip->timeLabel().text(), "0:07");
    EXPECT_EQ(strip->statusText().text(), "Paused");
    EXPECT_EQ(strip->statusText().colorRole(), ColorRole::amber);
    // While paused the mark carries the word for accessibility and the visible text is hidden from
    // it; while running the mark is the hidden one.
    EXPECT_TRUE(isHiddenFromAccessibility(strip->statusText()));
    EXPECT_FALSE(isHiddenFromAccessibility(strip->statusMark()));
    EXPECT_EQ(fixtures::readAccessible(strip->statusMark()).name, "Paused");
    EXPECT_EQ(fixtures::readAccessible(strip->timeLabel()).name, "Paused, 0:07");
    EXPECT_DOUBLE_EQ(opacityOf(strip->meterView()), 0.5);
    const QColor window = strip->palette().color(QPalette::Window);
    // The role's colour may be translucent already, so its own alpha is halved by the meter's
    // opacity before it is laid over the window.
    const QColor faded =
        fixtures::composite(fixtures::translucent(roleColor(ColorRole::secondaryLabel, *strip),
                                                  0.5 * roleColor(ColorRole::secondaryLabel, *strip).alphaF()),
                            window);
    EXPECT_TRUE(fixtures::sameColor(newestBarColor(*strip), faded, 8));
    // The new clock keeps the history and the budget.
    EXPECT_EQ(strip->levels(), std::vector<double>(28, 0.8));
    EXPECT_EQ(strip->budget(), budget);

    // Ticks go on during a pause and push in zeros. After 27 of them one 0.8 is left at the front,
    // and the 28th removes it.
    for (int i = 0; i < 27; ++i) ticks.tick();
    EXPECT_EQ(strip->timeLabel().text(), "0:07");
    EXPECT_DOUBLE_EQ(strip->levels().front(), 0.8);
    ticks.tick();
    EXPECT_EQ(strip->levels(), std::vector<double>(28, 0.0));  // flat after 2.8 seconds
}

TEST_F(RecordingStripTest, ResumedTheDotTheBudgetAndTheFullMeterReturn) {
    auto strip = make(pausedAt(65));
    EXPECT_EQ(strip->timeLabel().text(), "1:05");
    RecordingClock resumed = pausedAt(65);
    // The new run starts at the current moment on top of the 65 banked seconds. Ten ticks add one
    // second, so the label goes from 1:05 to 1:06.
    resumed.resume(ticks.nowMs);
    strip->setClock(resumed);
    ticks.tick();
    for (int i = 0; i < 9; ++i) ticks.tick();
    EXPECT_EQ(strip->timeLabel().text(), "1:06");
    EXPECT_EQ(strip->statusText().colorRole(), ColorRole::secondaryLabel);
    EXPECT_EQ(strip->statusText().text(), QString::fromStdString(meter.budget.totalLabel()));
    EXPECT_TRUE(isHiddenFromAccessibility(strip->statusMark()));
    EXPECT_DOUBLE_EQ(opacityOf(strip->meterView()), 1.0);
    EXPECT_TRUE(fixtures::sameColor(newestBarColor(*strip), roleColor(ColorRole::accent, *strip), 8));
    EXPECT_EQ(fixtures::readAccessible(strip->timeLabel()).name, "Recording, 1:06");
}

// The timer stops with the strip: a strip gone is never ticked.
TEST_F(RecordingStripTest, AStripGoneStopsTicking) {
    auto strip = make(runningSince(ticks.nowMs));
    strip.reset();
    // An empty slot here means that stop() ran while the strip was being destroyed.
    EXPECT_FALSE(ticks.fire);
}

}  // namespace recording_strip_tests
}  // namespace vevu
