// The General pane of the settings window: the tray item of this computer,
// the two preferences that follow the user through the vault (the done
// animation, the automatic archiving of finished thoughts) and, while
// signed in, the reminder notifications and the account's deletion.
//
// - The tray toggle keeps "showMenuBarItem" in this computer's settings
//   (read by GeneralSettings::showsMenuBarItem) and hands each change made
//   after the pane appeared, here or anywhere else, to the window manager's
//   onMenuBarItemChange; the value it starts with is not handed on.
// - The vault toggles show the vault's settings, on when unset, and hand a
//   switch to the model's action; they show the new value once the model
//   holds it. They are disabled while the vault is locked.
// - The reminder and account sections come and go with the sign-in.
//
// 460 wide and as tall as its content. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string_view>

#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/screens/settings/ReminderNotificationsSection.hpp"
#include "storage/SettingsStore.hpp"

class QVBoxLayout;

namespace vevu {

class AppModel;
class NotificationCenter;
class SwitchRow;
class TextLabel;

class GeneralSettingsPane final : public QWidget {
    Q_OBJECT
public:
    static constexpr int paneWidth = 460;
    static constexpr std::string_view trayTitle = "Show Vevu in the system tray";
    static constexpr std::string_view doneAnimationTitle = "Done animation";
    static constexpr std::string_view autoArchiveTitle = "Auto-archive finished thoughts";
    static constexpr std::string_view accountNote =
        "Deletes your Vevu account on every device, not just this computer.";

    struct Parts {
        ScreenSeams seams;
        // Where the reminder section reads the permission; none: the
        // centre the model's reminders are scheduled with.
        NotificationCenter* notifications = nullptr;
        // Told of each change of the tray toggle; none: the window manager's
        // onMenuBarItemChange, when there is a manager and a handler.
        std::function<void(bool shown)> menuBarItemChanged;
    };

    // The hot-key note under the tray toggle.
    [[nodiscard]] static QString trayNote();
    // The note that sends the user to the web app on `webHost`.
    [[nodiscard]] static QString webNote(std::string_view webHost);

    GeneralSettingsPane(AppModel& model, Parts parts, QWidget* parent = nullptr);
    explicit GeneralSettingsPane(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] SwitchRow& trayToggle() const noexcept { return *tray_; }
    [[nodiscard]] SwitchRow& doneAnimationToggle() const noexcept { return *doneAnimation_; }
    [[nodiscard]] SwitchRow& autoArchiveToggle() const noexcept { return *autoArchive_; }
    // Null while signed out.
    [[nodiscard]] ReminderNotificationsSection* reminderSection() const noexcept { return reminders_; }
    [[nodiscard]] QWidget* accountSection() const noexcept { return account_; }

    // 460 wide and as tall as the content at that width.
    [[nodiscard]] QSize sizeHint() const override;

private:
    QWidget* buildFirstSection();
    QWidget* buildAccountSection();
    void trayFlipped(bool shown);
    // Shows the stored tray value; a change from what was shown is handed on.
    void followTraySetting();
    void redraw();
    void showSignedInSections(bool signedIn);

    AppModel& model_;
    Parts parts_;
    QVBoxLayout* sections_;
    SwitchRow* tray_ = nullptr;
    SwitchRow* doneAnimation_ = nullptr;
    SwitchRow* autoArchive_ = nullptr;
    QPointer<ReminderNotificationsSection> reminders_;
    QPointer<QWidget> account_;
    bool trayShown_ = true;
    ScreenRedraws redraws_;
    SettingsSubscription trayFollowing_;
};

}  // namespace vevu
