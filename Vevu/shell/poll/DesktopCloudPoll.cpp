/*
 * Builds the poll from its parts and hands it pointers to the sources held beside it; the wake and
 * power sources share one system bus connection, made before both.
 */
#include "Vevu/shell/poll/DesktopCloudPoll.hpp"

#include <QGuiApplication>

#include <utility>

namespace vevu::poll {

bool isApplicationActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

DesktopCloudPoll::DesktopCloudPoll(AppModel& model, async::Runtime& runtime, ScreenPresence presence)
    : timers_(runtime.clock(), runtime.mainExecutor()),
      model_(model),
      systemBus_(dbus::SessionBus::connectSystemBus(runtime.mainExecutor())),
      wake_(systemBus_.get()),
      power_(systemBus_.get()),
      poll_(timers_, model_, std::move(presence), {&wake_, &power_, &path_}) {}

}  // namespace vevu::poll
