/*
 * Passes one pending launch from the code that records it to the code that takes it: the value is
 * stored under the lock first, then a queued signal announces it.
 */
#include "widgets/intents/WidgetLaunch.hpp"

#include <QCoreApplication>

#include <mutex>
#include <utility>

namespace vevu::widgets {

namespace {

std::mutex launchLock;
WidgetLaunch pendingLaunch = WidgetLaunch::none;

}  // namespace

WidgetLaunchNotifier& WidgetLaunchNotifier::shared() {
    static WidgetLaunchNotifier* const notifier = [] {
        auto* made = new WidgetLaunchNotifier;
        // The first caller's thread may run no event loop, and queued calls would then never
        // arrive.
        if (QCoreApplication::instance()) made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *notifier;
}

void recordWidgetLaunch(WidgetLaunch launch) {
    {
        const std::lock_guard hold(launchLock);
        pendingLaunch = launch;
    }
    WidgetLaunchNotifier& notifier = WidgetLaunchNotifier::shared();
    QMetaObject::invokeMethod(
        &notifier, [&notifier] { emit notifier.launched(); }, Qt::QueuedConnection);
}

WidgetLaunch takeWidgetLaunch() {
    const std::lock_guard hold(launchLock);
    return std::exchange(pendingLaunch, WidgetLaunch::none);
}

}  // namespace vevu::widgets
