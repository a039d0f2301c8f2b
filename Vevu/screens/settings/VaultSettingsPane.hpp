// The vault pane of the settings window: lock the vault on this computer,
// change the vault passphrase, and show the recovery kit. While the model
// holds no data key it shows only the locked notice.
//
// It follows the model's key, account and vault configuration: the
// passphrase section is left out for a review-demo account, the recovery
// kit section while the vault keeps no sealed kit. A section that appears
// (the vault unlocked again, the pane shown again) starts fresh, with empty
// fields and the code hidden.
#pragma once

#include <QPointer>
#include <QWidget>

#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/settings/ChangePassphraseSection.hpp"
#include "Vevu/screens/settings/RecoveryKitSection.hpp"

class QStackedWidget;
class QVBoxLayout;

namespace vevu {

class AppModel;
class FormColumn;
class IconTextButton;
class LockedNotice;

class VaultSettingsPane : public QWidget {
    Q_OBJECT

public:
    static constexpr int paneWidth = 520;
    static constexpr int paneHeight = 560;
    static constexpr const char* lockedSentence = "Unlock Vevu to change vault settings.";
    static constexpr const char* lockTitle = "Lock This Computer";
    static constexpr const char* lockFooter =
        "Your passphrase and recovery kit unlock the vault. They are not your account password.";

    explicit VaultSettingsPane(AppModel& model, QWidget* parent = nullptr);
    ~VaultSettingsPane() override;
    VaultSettingsPane(const VaultSettingsPane&) = delete;
    VaultSettingsPane& operator=(const VaultSettingsPane&) = delete;

    [[nodiscard]] bool showsLocked() const;
    // Null while left out (or locked).
    [[nodiscard]] ChangePassphraseSection* passphraseSection() const { return passphrase_; }
    [[nodiscard]] RecoveryKitSection* recoveryKitSection() const { return kit_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] QWidget* buildLockSection();
    void redraw();
    void dropSections();
    void hideCodeWithoutKit();

    AppModel& model_;
    QStackedWidget* stack_;
    LockedNotice* locked_;
    FormColumn* form_;
    QVBoxLayout* sections_;
    QPointer<ChangePassphraseSection> passphrase_;
    QPointer<RecoveryKitSection> kit_;
    // Sections left behind when the pane was hidden: the next showing makes
    // them anew.
    bool stale_ = false;
    ScreenRedraws redraws_;  // last: cut first
};

}  // namespace vevu
