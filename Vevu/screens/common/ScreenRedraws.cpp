/*
 * Funnels setting writes and minute ticks into redrawSoon, which queues one call on the owner and
 * lets queued_ swallow further requests until a redraw has run.
 */
#include "Vevu/screens/common/ScreenRedraws.hpp"

#include "Vevu/shell/sidebar/MinuteTicker.hpp"

namespace vevu {

ScreenRedraws::ScreenRedraws(QObject& owner, std::function<void()> redraw)
    : owner_(owner), redraw_(std::move(redraw)) {}

void ScreenRedraws::followSetting(SettingsStore& settings, std::string_view key, exec::MainExecutor main) {
    settings_.push_back(settings.subscribe(key, std::move(main), [this] { redrawSoon(); }));
}

void ScreenRedraws::followMinutes(AppModel& model) {
    // Owned by the screen, so it stops with it.
    MinuteTicker* ticker = MinuteTicker::forModel(model, &owner_);
    QObject::connect(ticker, &MinuteTicker::ticked, &owner_, [this] { redrawSoon(); });
}

void ScreenRedraws::redrawSoon() {
    if (queued_) return;
    queued_ = true;
    callSoon(owner_, [this] {
        // A redrawNow in between has cleared the flag, so this call finds nothing left to do.
        if (queued_) redrawNow();
    });
}

void ScreenRedraws::redrawNow() {
    // Cleared first, so a change made while redraw_ runs can queue another redraw.
    queued_ = false;
    redraw_();
}

}  // namespace vevu
