/*
 * Decides what the reminders section shows and launches from its arguments alone, keeping no state
 * between calls. The permission picks the button and its explanation, while the footer takes the
 * lock first and then searches the plan for a reminder still to come.
 */
#include "Vevu/screens/settings/ReminderSectionRules.hpp"

#include <QString>

#include "platform/time/DateFormat.hpp"

namespace vevu::reminder_section {

Content content(std::optional<AuthorizationStatus> status) {
    // An empty optional equals neither status tested here, so an unread permission falls through
    // to the last return.
    if (status == AuthorizationStatus::notDetermined) {
        return {.explanation = std::nullopt,
                .buttonTitle = "Allow notifications",
                .action = Content::Action::askPermission};
    }
    if (status == AuthorizationStatus::denied) {
        return {.explanation = std::string(deniedExplanation),
                .buttonTitle = "Open Notification Settings",
                .action = Content::Action::openSettings};
    }
    // Not read yet, authorized, provisional.
    return {
        .explanation = std::nullopt, .buttonTitle = "Notification Settings", .action = Content::Action::openSettings};
}

// The result points into `plan`, so it is valid only while that vector lives unchanged.
const LocalReminder* nextReminder(const std::vector<LocalReminder>& plan, double nowMs) {
    for (const LocalReminder& reminder : plan) {
        // With `nowMs` 1000 and reminders at 1000 and 1500, the second is returned. The first
        // match wins, so it is the soonest only if the plan is in time order.
        if (reminder.fireAt > nowMs) return &reminder;
    }
    return nullptr;
}

std::string footer(bool locked, const std::vector<LocalReminder>& plan, double nowMs, const time::Calendar& calendar) {
    if (locked) return std::string(lockedFooter);
    const LocalReminder* next = nextReminder(plan, nowMs);
    if (next == nullptr) return std::string(nothingFooter);
    const std::string when =
        time::formatStyles(next->fireAt, time::FormatStyle::mediumStyle, time::FormatStyle::shortStyle, calendar);
    return "Next on this computer: " + next->body + ", " + when + ".";
}

std::optional<Launch> notificationSettings(std::string_view currentDesktop) {
    const QStringList names = QString::fromUtf8(currentDesktop.data(), qsizetype(currentDesktop.size()))
                                  .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // "ubuntu:GNOME" passes over "ubuntu" and matches "GNOME". Whole names are compared, so
    // "GNOME-Classic" alone matches nothing.
    for (const QString& name : names) {
        const QString trimmed = name.trimmed();
        if (trimmed.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return Launch{QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}};
        if (trimmed.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return Launch{QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}};
    }
    return std::nullopt;
}

}  // namespace vevu::reminder_section
