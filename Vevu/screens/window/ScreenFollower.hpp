// The part every screen of the main window shares: it follows model fields
// and evaluates once on the event loop's next turn after any of them
// changed, never inside the change itself.
#pragma once

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

#include "kit/CallSoon.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class ScreenFollower {
public:
    ScreenFollower(QObject& owner, std::function<void()> evaluate) : owner_(owner), evaluate_(std::move(evaluate)) {}

    // `changed` runs at once with each change (for what must not wait), then
    // the evaluation follows on the next turn.
    template <class T>
    void follow(Observable<T>& field, std::function<void()> changed = {}) {
        observations_.push_back(observeOnMain<T>(owner_, field, [this, changed](const T&) {
            if (changed) changed();
            evaluateSoon();
        }));
    }
    void evaluateSoon() {
        if (queued_) return;
        queued_ = true;
        callSoon(owner_, [this] { runNow(); });
    }
    void runNow() {
        queued_ = false;
        evaluate_();
    }

private:
    QObject& owner_;
    std::function<void()> evaluate_;
    bool queued_ = false;
    std::vector<Observation> observations_;
};

}  // namespace vevu
