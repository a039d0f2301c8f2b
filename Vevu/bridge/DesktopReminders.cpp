/*
 * Builds the reminder objects from one set of options, so the notification centre and the
 * scheduler share the same clock, calendar and main executor.
 */
#include "Vevu/bridge/DesktopReminders.hpp"

#include <utility>

#include "kit/QtMainExecutor.hpp"
#include "platform/time/Clock.hpp"

namespace vevu {
namespace {

DesktopNotificationCenter::Settings notificationSettings(const std::filesystem::path& dataFolder,
                                                         const DesktopReminders::Options& options) {
    DesktopNotificationCenter::Settings settings;
    settings.pendingFile = dataFolder / DesktopReminders::pendingFileName;
    settings.now = options.now;
    settings.calendar = options.calendar;
    settings.wakeByAlarm = options.wakeByAlarm;
    return settings;
}

}  // namespace

DesktopReminders::Options DesktopReminders::appOptions() {
    return {qtMainExecutor(), [] { return time::nowMs(); }, [] { return time::Calendar::current(); }, true};
}

// Each initialiser uses members made before it, so the declaration order in the class must stay
// bus, notifications, scheduler, centre.
DesktopReminders::DesktopReminders(const std::filesystem::path& dataFolder, SettingsStore& settings, Options options)
    : bus_(dbus::SessionBus::connectIfAvailable(options.main)),
      notifications_(options.main, bus_.get(), notificationSettings(dataFolder, options)),
      scheduler_(notifications_, settings, options.main, options.now, options.calendar),
      center_(notifications_, settings, scheduler_, options.main) {
    // Left to the body, when all the members it links exist.
    center_.adoptDelegate();
}

}  // namespace vevu
