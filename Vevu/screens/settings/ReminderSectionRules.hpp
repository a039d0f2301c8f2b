// What the reminder notifications section shows, as plain functions of what
// it read: the content for the notification permission, the footer line
// under the section, and the desktop program that opens the notification
// settings.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/Calendar.hpp"
#include "reminders/LocalReminder.hpp"
#include "reminders/NotificationCenter.hpp"

namespace vevu::reminder_section {

inline constexpr std::string_view lockedFooter = "Unlock Vevu to see what's scheduled on this computer.";
inline constexpr std::string_view nothingFooter =
    "Nothing scheduled on this computer. A todo, Await or thought with a time reminds you here.";
inline constexpr std::string_view deniedExplanation =
    "Notifications are off for Vevu, so reminders don't show on this computer.";

// The one button of the section and the sentence above it, if any.
struct Content {
    enum class Action { openSettings, askPermission };
    std::optional<std::string> explanation;
    std::string buttonTitle;
    Action action = Action::openSettings;

    friend bool operator==(const Content&, const Content&) = default;
};

// By the permission read; none while the first read has not answered.
[[nodiscard]] Content content(std::optional<AuthorizationStatus> status);

// The first planned reminder that fires strictly after `nowMs`, walking the
// plan once in its order; none when every one is due already.
[[nodiscard]] const LocalReminder* nextReminder(const std::vector<LocalReminder>& plan, double nowMs);

// The footer: the unlock sentence while locked, else the next reminder's
// body and time (abbreviated date, short time, in the calendar's locale and
// zone), else the nothing-scheduled sentence.
[[nodiscard]] std::string footer(bool locked, const std::vector<LocalReminder>& plan, double nowMs,
                                 const time::Calendar& calendar);

// A program and its fixed arguments.
struct Launch {
    QString program;
    QStringList arguments;

    friend bool operator==(const Launch&, const Launch&) = default;
};

// The notification settings of the desktop named by XDG_CURRENT_DESKTOP (a
// colon-separated list, the first known name deciding, in any case): GNOME's
// and KDE's; none for any other desktop.
[[nodiscard]] std::optional<Launch> notificationSettings(std::string_view currentDesktop);

}  // namespace vevu::reminder_section
