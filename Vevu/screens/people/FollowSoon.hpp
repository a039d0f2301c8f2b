// Follows model fields for a screen and evaluates it once on the event
// loop's next turn after any of them changed, never inside the change
// itself; a screen may also ask for that evaluation itself (after its own
// state changed).
#pragma once

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

#include "kit/CallSoon.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class FollowSoon {
public:
    FollowSoon(QObject& owner, std::function<void()> evaluate) : owner_(owner), evaluate_(std::move(evaluate)) {}

    // `changed` runs at once with each change (to note what changed), the
    // evaluation follows on the next turn.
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
        callSoon(owner_, [this] {
            if (queued_) runNow();
        });
    }
    // Evaluates now; a queued evaluation then finds nothing left to do.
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
