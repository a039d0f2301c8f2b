// Core state (model/Observable.hpp) seen from widgets. A widget subscribes
// to a core value and keeps the Observation as a member: the subscription is
// cut when the Observation goes, so with the widget. Its callback runs on the
// thread of the context object (the Qt main thread for widgets): at once
// when the value changes there, as a queued call when it changes on another
// thread. A queued call whose context is gone by then is dropped.
//
// The Observation may outlive the observed value: cutting it then does
// nothing, and the value calls nobody once it is gone.
//
//   observations_.push_back(observeOnMain(*this, store.tokens, [this](const auto&) { render(); }));
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <utility>

#include "model/Observable.hpp"

namespace vevu {

// A subscription that is cut when this is destroyed or reset.
class Observation {
public:
    Observation() = default;
    explicit Observation(std::function<void()> cut) : cut_(std::move(cut)) {}
    ~Observation() { reset(); }
    Observation(Observation&& other) noexcept : cut_(std::exchange(other.cut_, {})) {}
    Observation& operator=(Observation&& other) noexcept {
        if (this != &other) {
            reset();
            cut_ = std::exchange(other.cut_, {});
        }
        return *this;
    }
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;

    void reset() {
        if (cut_) std::exchange(cut_, {})();
    }

private:
    std::function<void()> cut_;
};

template <class T>
[[nodiscard]] Observation observeOnMain(QObject& context, Observable<T>& observable,
                                        std::function<void(const T&)> changed) {
    const auto token = observable.observe([guard = QPointer<QObject>(&context), changed](const T& value) {
        if (guard.isNull()) return;
        if (QThread::currentThread() == guard->thread()) {
            changed(value);
            return;
        }
        QMetaObject::invokeMethod(
            guard.data(), [changed, value] { changed(value); }, Qt::QueuedConnection);
    });
    return Observation(observable.unobserver(token));
}

}  // namespace vevu
