// What the todo screens take besides the model: where they read now and the
// calendar (the cards' due texts, the column's groups) and how they make
// the check's wait. The app's defaults are the wall clock, the user's
// calendar and precise timers; tests pin both on one fake clock.
//
// The awaits' pages come from the screens built after the todos: the todo
// editor shows `awaitPage` in its place once its todo is an await, and
// opens `waitOnSheet` from "Waiting on…" (withAwaitPages fills both).
// The editor hands the page its own back and thought actions, so the page's
// "Back" and its source thought go where the editor's would. Left empty,
// the editor shows small stand-ins.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "forms/OneShotTimer.hpp"
#include "kit/CardClock.hpp"

namespace vevu {

// What the todo editor hands the await's page: its back action (none, no
// back button) and where a thought opens.
struct AwaitPageActions {
    std::function<void()> back = {};
    std::function<void(const std::string& noteId)> openThought = {};
};

struct TodoScreenParts {
    CardClock clock = systemCardClock();
    OneShotTimerFactory timers = [] { return makePreciseOneShotTimer(); };
    std::function<QWidget*(const std::string& todoId, AwaitPageActions actions, QWidget* parent)> awaitPage = {};
    std::function<QWidget*(const std::string& todoId, QWidget* parent)> waitOnSheet = {};
};

}  // namespace vevu
