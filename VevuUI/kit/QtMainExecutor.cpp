#include "kit/QtMainExecutor.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace vevu {

exec::MainExecutor qtMainExecutor() {
    return [](exec::Task task) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr || !task) return;
        // A queued call is an event posted to the application object, so it
        // runs on its thread even when posted from another, and never inside
        // this call.
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
    };
}

}  // namespace vevu
