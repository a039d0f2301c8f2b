// How a screen starts a model action: it starts it on the model's runtime and
// returns at once; the action's answer (an optional message, what was made)
// comes back on the main thread to `answered`, and only while the screen
// still exists: a screen closed meanwhile is never touched.
//
//   startModelAction(*this, model_, model_.renameBrain(id, name), [this](std::optional<std::string> failure) {
//       showProblem(failure);
//   });
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/model/runtime/TaskHandle.hpp"

namespace vevu {

namespace detail {

template <class T>
async::Task<> answerScreen(QPointer<QObject> screen, async::Task<T> action, std::function<void(T)> answered) {
    T answer = co_await std::move(action);
    if (!screen.isNull() && answered) answered(std::move(answer));
}

inline async::Task<> answerScreen(QPointer<QObject> screen, async::Task<> action, std::function<void()> answered) {
    co_await std::move(action);
    if (!screen.isNull() && answered) answered();
}

}  // namespace detail

template <class T>
void startModelAction(QObject& screen, AppModel& model, async::Task<T> action,
                      std::type_identity_t<std::function<void(T)>> answered = {}) {
    (void)async::spawn(model.runtime(),
                       detail::answerScreen<T>(QPointer<QObject>(&screen), std::move(action), std::move(answered)));
}

inline void startModelAction(QObject& screen, AppModel& model, async::Task<> action,
                             std::function<void()> answered = {}) {
    (void)async::spawn(model.runtime(),
                       detail::answerScreen(QPointer<QObject>(&screen), std::move(action), std::move(answered)));
}

}  // namespace vevu
