// The local reminders of the running app, made once for the life of the
// process, in this order: the session bus (none is fine: the notification
// centre then runs without one), the desktop notification centre (its
// pending requests in "pending-notifications.json" in the data folder), the
// scheduler over it and the settings, and the app's reminder centre as the
// notification centre's delegate. Destroyed in the reverse order, on the
// main thread, after the model that uses them.
//
//     DesktopReminders reminders(dataFolder, settings);
//     AppModel model({..., .reminderScheduler = reminders.scheduler(), .reminders = reminders.center()});
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/MainExecutor.hpp"
#include "platform/time/Calendar.hpp"
#include "reminders/DesktopNotificationCenter.hpp"
#include "reminders/LocalReminderCenter.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class DesktopReminders {
public:
    static constexpr const char* pendingFileName = "pending-notifications.json";

    // The app's time and calendar, and the main executor; a test passes its
    // own clock (and then wakes the centre itself: wakeByAlarm false).
    struct Options {
        exec::MainExecutor main;
        std::function<double()> now;
        std::function<time::Calendar()> calendar;
        bool wakeByAlarm = true;
    };
    // The production options: Qt's main executor, the wall clock, the
    // user's calendar as it is at each use.
    [[nodiscard]] static Options appOptions();

    // The settings must outlive this object.
    DesktopReminders(const std::filesystem::path& dataFolder, SettingsStore& settings, Options options = appOptions());
    DesktopReminders(const DesktopReminders&) = delete;
    DesktopReminders& operator=(const DesktopReminders&) = delete;

    // None when the login session has no bus.
    [[nodiscard]] dbus::SessionBus* bus() const noexcept { return bus_.get(); }
    [[nodiscard]] DesktopNotificationCenter& notifications() noexcept { return notifications_; }
    [[nodiscard]] LocalReminderScheduler& scheduler() noexcept { return scheduler_; }
    [[nodiscard]] LocalReminderCenter& center() noexcept { return center_; }

private:
    // In the order of making; members go in the reverse one.
    std::unique_ptr<dbus::SessionBus> bus_;
    DesktopNotificationCenter notifications_;
    LocalReminderScheduler scheduler_;
    LocalReminderCenter center_;
};

}  // namespace vevu
