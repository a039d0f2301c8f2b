// The notification centre of a Linux desktop: notifications are shown by the
// desktop's notification server (org.freedesktop.Notifications on the
// session bus), and since that server shows only what it is handed now, the
// requests scheduled for later are held here, in a file that survives the
// app, and shown when they fall due.
//
//     DesktopNotificationCenter center(main, bus.get(), {.pendingFile = folder / "pending-notifications.json",
//                                                        .now = time::nowMs, .calendar = time::Calendar::current});
//
// - Due times follow the wall clock: a suspend, a resume or a clock change
//   makes the centre look again, and a calendar trigger is read in the zone
//   current when it is looked at, so it fires at its wall time after a zone
//   change. A request that fell due while the app was not running is shown
//   at start.
// - Showing one: Notify with the action "default" and the actions of its
//   category, urgency normal (critical when time-sensitive), the desktop's
//   message sound; then the delegate hears it is shown, and it moves to the
//   delivered list with the server's id until the server reports it closed
//   or the app removes it.
// - Clicks and closes count only when they come from the current owner of
//   the server's name and name a notification this centre showed.
// - Changes reach the file in one write per burst: at flush(), when
//   requests are shown, or a second after the first unsaved change.
// - Authorisation is always granted: the desktop has no permission step.
//   The status reads authorized while a server owns the notification name
//   on the bus, and denied while none does or there is no bus.
//
// Lives on the main executor's thread; the bus, when given, must outlive it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbus/DesktopNotifications.hpp"
#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/MainExecutor.hpp"
#include "platform/exec/WallClockAlarm.hpp"
#include "platform/time/Calendar.hpp"
#include "reminders/NotificationCenter.hpp"
#include "reminders/PendingNotificationFile.hpp"

namespace vevu {

class DesktopNotificationCenter final : public NotificationCenter {
public:
    struct Settings {
        std::filesystem::path pendingFile;
        // The wall clock in milliseconds since 1970, and the user's calendar
        // as it is now.
        std::function<double()> now;
        std::function<time::Calendar()> calendar;
        std::string appName = "Vevu";
        // An icon name of the desktop's theme; empty for none.
        std::string appIcon;
        // The label of a click on the notification itself, where the desktop
        // shows one.
        std::string openLabel = "Open";
        // Wake at due times by the kernel's wall clock. Off where `now` is
        // not the wall clock (a test's own clock): checkDue() is then called
        // by whoever moves that clock.
        bool wakeByAlarm = true;
    };

    // Loads the pending requests and looks for due ones on the next turn of
    // the main executor. Without a bus (no session bus), a request that falls
    // due is reported shown and delivered without appearing anywhere.
    DesktopNotificationCenter(exec::MainExecutor main, dbus::SessionBus* bus, Settings settings);
    // Writes what is not yet written.
    ~DesktopNotificationCenter() override;
    DesktopNotificationCenter(const DesktopNotificationCenter&) = delete;
    DesktopNotificationCenter& operator=(const DesktopNotificationCenter&) = delete;

    // Shows what is due now and writes what waited long enough; the alarm
    // calls it at the next due time and after clock changes.
    void checkDue();

    void requestAuthorization(unsigned options, AuthorizationReply reply) override;
    void authorizationStatus(StatusReply reply) override;
    void setNotificationCategories(std::vector<NotificationCategory> categories) override;
    void setDelegate(NotificationCenterDelegate* delegate) override;
    void pendingRequests(RequestsReply reply) override;
    void deliveredIds(IdsReply reply) override;
    void add(NotificationRequest request, AddReply reply) override;
    void removePending(std::vector<std::string> identifiers, DoneReply done) override;
    void removeDelivered(std::vector<std::string> identifiers, DoneReply done) override;
    void flush(AddReply done) override;

private:
    struct Delivered {
        std::uint64_t localId = 0;
        NotificationRequest request;
        std::optional<std::uint32_t> serverId;
    };

    [[nodiscard]] std::optional<double> dueAt(const ScheduledNotification& entry, const time::Calendar& calendar) const;
    void show(NotificationRequest request);
    [[nodiscard]] dbus::DesktopNotification desktopForm(const NotificationRequest& request) const;
    void shown(std::uint64_t localId, std::optional<std::uint32_t> serverId);
    void actionInvoked(std::uint32_t serverId, const std::string& action);
    void closed(std::uint32_t serverId);
    void markChanged();
    [[nodiscard]] bool save();
    void wakeNoLaterThan(double ms);
    void post(exec::Task task);

    exec::MainExecutor main_;
    Settings settings_;
    dbus::SessionBus* bus_ = nullptr;
    std::optional<dbus::DesktopNotifications> server_;
    std::vector<ScheduledNotification> pending_;
    std::vector<Delivered> delivered_;
    std::vector<NotificationCategory> categories_;
    NotificationCenterDelegate* delegate_ = nullptr;
    std::uint64_t nextLocalId_ = 1;
    std::optional<double> saveBy_;
    std::optional<double> wakeAt_;
    // Cleared when the centre goes, so no task it posted runs after that.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    dbus::Registration actions_;
    dbus::Registration closes_;
    std::unique_ptr<exec::WallClockAlarm> alarm_;
};

}  // namespace vevu
