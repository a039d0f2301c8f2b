// How an organizer sheet starts a model action: on the model's runtime, at
// once; the answer comes back on the main thread to `answered`, and only
// while the sheet still exists, so a sheet closed meanwhile is never
// touched.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"

namespace vevu::organizer {

namespace detail {

template <class T>
async::Task<> answerSheet(QPointer<QObject> sheet, async::Task<T> action, std::function<void(T)> answered) {
    T answer = co_await std::move(action);
    if (!sheet.isNull() && answered) answered(std::move(answer));
}

inline async::Task<> runForSheet(async::Task<> action) { co_await std::move(action); }

}  // namespace detail

template <class T>
void startSheetAction(QObject& sheet, AppModel& model, async::Task<T> action, std::function<void(T)> answered) {
    (void)async::spawn(model.runtime(),
                       detail::answerSheet<T>(QPointer<QObject>(&sheet), std::move(action), std::move(answered)));
}

// An action whose end the sheet does not wait for.
inline void startSheetAction(AppModel& model, async::Task<> action) {
    (void)async::spawn(model.runtime(), detail::runForSheet(std::move(action)));
}

}  // namespace vevu::organizer
