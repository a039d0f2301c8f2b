#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "Vevu/composer/RecordingStrip.hpp"
#include "gallery/Gallery.hpp"

namespace {

constexpr int stripWidth = 420;
constexpr double nowMs = 1'800'000'000'000;

// A meter that answers a voice-like level that rises and falls.
vevu::RecordingMeter meter(double bytes, double seconds) {
    auto step = std::make_shared<int>(0);
    return vevu::RecordingMeter{
        [] { return nowMs; }, [step] { return 0.35 + 0.3 * std::sin(++*step * 0.9) * std::cos(*step * 0.31); },
        [bytes, seconds](double) { return vevu::VoiceBudget(static_cast<std::int64_t>(bytes), seconds); }};
}

// Holds the strip's tick so the sample fires it by hand: the picture shows
// the strip after so many ticks, and nothing ticks afterwards.
struct HeldTick final : vevu::OneShotTimer {
    explicit HeldTick(std::shared_ptr<std::function<void()>> slot) : slot_(std::move(slot)) {}
    void start(std::chrono::milliseconds /*wait*/, std::function<void()> fire) override { *slot_ = std::move(fire); }
    void stop() override { *slot_ = nullptr; }
    [[nodiscard]] bool isActive() const override { return static_cast<bool>(*slot_); }
    std::shared_ptr<std::function<void()>> slot_;
};

// A strip that has ticked `ticks` times: its meter is full of levels.
std::unique_ptr<QWidget> strip(vevu::RecordingClock clock, int ticks, bool pauseAfter) {
    auto tick = std::make_shared<std::function<void()>>();
    const vevu::OneShotTimerFactory timers = [tick] { return std::make_unique<HeldTick>(tick); };
    auto widget = std::make_unique<vevu::RecordingStrip>(clock, meter(3'000'000, 190), timers);
    for (int i = 0; i < ticks && *tick; ++i) std::exchange(*tick, nullptr)();
    if (pauseAfter) {
        vevu::RecordingClock paused = clock;
        paused.pause(nowMs);
        widget->setClock(paused);
    }
    widget->setFixedWidth(stripWidth);
    return widget;
}

vevu::gallery::Samples recordingStripSamples() {
    return {
        {"started", [] { return strip(vevu::RecordingClock(nowMs), 0, false); }},
        {"recording", [] { return strip(vevu::RecordingClock(nowMs - 190'000), 28, false); }},
        {"paused", [] { return strip(vevu::RecordingClock(nowMs - 65'000), 28, true); }},
    };
}

const vevu::gallery::Family family("RecordingStrip", recordingStripSamples);

}  // namespace
