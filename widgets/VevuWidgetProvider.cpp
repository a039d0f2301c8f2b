/*
 * Stamps entries with the time from one replaceable clock and hands them to the callback before
 * returning, so a completion may capture locals by reference.
 */
#include "widgets/VevuWidgetProvider.hpp"

#include <chrono>
#include <utility>

namespace vevu::widgets {

namespace {

double systemNow() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// An empty function would throw when called, so the system clock takes its place here.
VevuWidgetProvider::VevuWidgetProvider(Now now) : now_(now ? std::move(now) : Now(&systemNow)) {}

VevuWidgetEntry VevuWidgetProvider::placeholder() const { return VevuWidgetEntry{now_()}; }

void VevuWidgetProvider::snapshot(const std::function<void(const VevuWidgetEntry&)>& completion) const {
    completion(VevuWidgetEntry{now_()});
}

void VevuWidgetProvider::timeline(const std::function<void(const VevuWidgetTimeline&)>& completion) const {
    completion(VevuWidgetTimeline{{VevuWidgetEntry{now_()}}, TimelineReloadPolicy::never});
}

}  // namespace vevu::widgets
