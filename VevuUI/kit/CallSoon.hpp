// Callbacks that a kit widget hands to its owner (link this, remove that,
// the picked day) run from the event loop just after the click or key that
// asked for them, never from inside the widget's own event handling. An owner
// may therefore rebuild or destroy the widget, its popover included, from
// inside the callback. A call whose context object is destroyed first is
// dropped.
#pragma once

#include <functional>

class QObject;

namespace vevu {

void callSoon(QObject& context, std::function<void()> call);

}  // namespace vevu
