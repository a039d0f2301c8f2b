#include "kit/CallSoon.hpp"

#include <QMetaObject>
#include <QObject>

namespace vevu {

void callSoon(QObject& context, std::function<void()> call) {
    if (!call) return;
    // A queued call is an event posted to the context, which Qt removes when
    // the context is destroyed.
    QMetaObject::invokeMethod(&context, std::move(call), Qt::QueuedConnection);
}

}  // namespace vevu
