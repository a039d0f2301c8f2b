// The "Reminders" section of the General settings pane: whether the
// desktop shows the app's notifications, a way to its notification
// settings (or, where the desktop asks first, to the permission), and a
// footer naming the next reminder this computer will show.
//
// The permission is read from the notification centre each time the
// section is shown (the settings window is kept while closed, so reopening
// it reads again) and each time the app becomes active while it shows, so a
// change made in the desktop's settings shows when the user comes back.
// Until the first read answers, the section offers "Notification
// Settings"; it never guesses the permission.
//
// The footer is worked out from the model when the section is made and
// whenever, while it shows, what the plan is made of changes (the vault
// locking or unlocking, the lists, the shared brains, the account). A
// hidden section does not work the plan out: a change while hidden is drawn
// when it shows again. No timer moves the footer on when a reminder's time
// passes.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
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
    // How many times the footer's plan has been worked out: once when made,
    // then once for any number of changes in one turn, never while hidden.
    [[nodiscard]] std::size_t footerPlans() const noexcept { return footerPlans_; }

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
    // The explanation and the button, from the permission last read.
    void drawContent();
    // The footer, from the plan, if the section shows; else it is drawn
    // when the section shows.
    void drawFooter();
    void drawFooterNow();
    void buttonClicked();

    AppModel& model_;
    NotificationCenter& center_;
    ScreenSeams seams_;
    std::optional<AuthorizationStatus> status_;
    bool footerStale_ = false;
    std::size_t footerPlans_ = 0;
    QPushButton* button_;
    TextLabel* explanation_;
    TextLabel* footer_;
    ScreenRedraws redraws_;
};

}  // namespace vevu
