// The "Reminders" section of the General settings pane: whether the
// desktop shows the app's notifications, a way to its notification
// settings (or, where the desktop asks first, to the permission), and a
// footer naming the next reminder this computer will show.
//
// The permission is read from the notification centre when the section is
// first shown and each time the app becomes active again, so a change made
// in the desktop's settings shows when the user comes back. Until the first
// read answers, the section offers "Notification Settings"; it never
// guesses the permission.
//
// The footer is worked out from the model whenever the section redraws
// (the vault locking or unlocking, the lists changing, a new permission
// read); no timer moves it on when a reminder's time passes.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "reminders/NotificationCenter.hpp"

class QPushButton;

namespace vevu {

class AppModel;
class TextLabel;

class ReminderNotificationsSection final : public QWidget {
    Q_OBJECT
public:
    // The centre must outlive the section.
    ReminderNotificationsSection(AppModel& model, NotificationCenter& center, ScreenSeams seams,
                                 QWidget* parent = nullptr);

    // The permission as last read; none before the first answer.
    [[nodiscard]] std::optional<AuthorizationStatus> status() const noexcept { return status_; }

    // Reads the permission again; the section follows the answer.
    void refreshStatus();
    // Asks for alert, sound and badge, ignores the answer, reads the
    // permission again and plans the local reminders again.
    void requestPermission();
    // Starts the desktop's notification settings (GNOME's or KDE's, as
    // XDG_CURRENT_DESKTOP names the desktop); elsewhere nothing happens.
    static void openNotificationSettings(const ScreenSeams& seams);

    [[nodiscard]] QPushButton& button() const noexcept { return *button_; }
    [[nodiscard]] TextLabel& explanation() const noexcept { return *explanation_; }
    [[nodiscard]] TextLabel& footer() const noexcept { return *footer_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void buttonClicked();

    AppModel& model_;
    NotificationCenter& center_;
    ScreenSeams seams_;
    std::optional<AuthorizationStatus> status_;
    bool readOnce_ = false;
    QPushButton* button_;
    TextLabel* explanation_;
    TextLabel* footer_;
    ScreenRedraws redraws_;
};

}  // namespace vevu
