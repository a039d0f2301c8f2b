// How a lock screen leaves: the mascot on it wakes, and the screen grows by
// three percent about its centre while it fades out (under reduce motion it
// only fades, and faster). Widgets have no transitions, so the leaving
// screen is replaced at once by a picture of itself that animates and then
// goes; a screen put in its place simply appears.
#pragma once

#include <QEasingCurve>

#include <functional>

class QWidget;

namespace vevu::LockScreenExit {

struct Animation {
    int durationMs = 0;
    QEasingCurve easing;
};

// Ease-in over 0.35 s; under reduce motion an ease-out over 0.2 s.
[[nodiscard]] Animation animation(bool reduceMotion);

// The leaving screen's growth at a point of the exit, 0 to 1.
[[nodiscard]] qreal scaleAt(qreal progress, bool reduceMotion);

// Removes `screen` from its parent: every lock art inside it shows the
// opening figure, the screen is pictured into an overlay in its place and
// deleted (later, so a screen may remove itself from its own handler), and
// the overlay animates and deletes itself. `finished` runs once when the
// animation ends; never when the window goes first. A screen without a
// parent is only deleted, and `finished` runs at once.
void remove(QWidget& screen, bool reduceMotion, std::function<void()> finished = {});

}  // namespace vevu::LockScreenExit
