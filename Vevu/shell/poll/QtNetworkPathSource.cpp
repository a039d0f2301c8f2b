/*
 * Feeds Qt's reachability changes, reduced to usable or not, to one handler, along with a first
 * report of the starting state.
 */
#include "Vevu/shell/poll/QtNetworkPathSource.hpp"

#include <utility>

#include "platform/log/Log.hpp"

namespace vevu::poll {
namespace {

constexpr log::Logger kLog("network");

}  // namespace

void QtNetworkPathSource::start(std::function<void(bool usable)> onPath) {
    if (!QNetworkInformation::loadDefaultBackend() || QNetworkInformation::instance() == nullptr) {
        kLog.notice("No network information backend; the network counts as usable.");
        return;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    auto report = [onPath = std::move(onPath)](QNetworkInformation::Reachability reachability) {
        onPath(isUsable(reachability));
    };
    // With this as the context object, Qt drops the connection and the queued first report once
    // the source is destroyed. That report reads the reachability when it runs, not when it is
    // queued.
    connect(information, &QNetworkInformation::reachabilityChanged, this, report);
    // The state at the start, on the next turn, as the changes come.
    QMetaObject::invokeMethod(
        this, [report, information] { report(information->reachability()); }, Qt::QueuedConnection);
}

}  // namespace vevu::poll
