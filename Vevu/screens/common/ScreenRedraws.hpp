// How a screen follows what it shows: model fields, settings of this
// computer and, for a screen whose text follows the time, the turn of each
// minute. Any number of changes within one turn of the event loop give one
// redraw, on the next turn, never inside a change; a screen destroyed
// meanwhile is not redrawn.
//
//   redraws_.follow(model.todos);
//   redraws_.followSetting(model.settings(), settings_keys::todosFilter, model.runtime().mainExecutor());
//   redraws_.followMinutes(model);
#pragma once

#include <QObject>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "kit/CallSoon.hpp"
#include "kit/ObserveOnMain.hpp"
#include "platform/exec/MainExecutor.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class ScreenRedraws {
public:
    // The owner is the screen: `redraw` runs on its thread while it lives.
    ScreenRedraws(QObject& owner, std::function<void()> redraw);
    ScreenRedraws(const ScreenRedraws&) = delete;
    ScreenRedraws& operator=(const ScreenRedraws&) = delete;

    // `changed` runs at once with each change (for what must not wait);
    // the redraw follows on the next turn.
    template <class T>
    void follow(Observable<T>& field, std::function<void()> changed = {}) {
        observations_.push_back(observeOnMain<T>(owner_, field, [this, changed = std::move(changed)](const T&) {
            if (changed) changed();
            redrawSoon();
        }));
    }
    // Each write of the key, told on `main`.
    void followSetting(SettingsStore& settings, std::string_view key, exec::MainExecutor main);
    // The start of every minute on the model's clock.
    void followMinutes(AppModel& model);

    // A redraw on the next turn, unless one is already asked for.
    void redrawSoon();
    // The redraw now, dropping one asked for.
    void redrawNow();

private:
    QObject& owner_;
    std::function<void()> redraw_;
    bool queued_ = false;
    std::vector<Observation> observations_;
    std::vector<SettingsSubscription> settings_;
};

}  // namespace vevu
