// The panel's screen for a signed-in account whose vault is locked on this
// computer: the lock art, "Vevu is locked", how many captures wait for the
// vault to open, and one field that takes the vault passphrase or, in
// recovery mode, the recovery code from the recovery kit. The screen holds
// only the two texts and the mode; the model unlocks, and its busy flag and
// error line (the messages line here) tell how it went. Each text survives a
// switch of mode; nothing is trimmed here (a text of spaces counts as one).
// Return in the field and the go button submit; both refuse an empty text
// or a busy model.
//
// There is no unlock by fingerprint on this desktop: the passphrase or the
// recovery code opens the vault.
#pragma once

#include <QScrollArea>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/ObserveOnMain.hpp"

class QAbstractButton;
class QVBoxLayout;

namespace vevu {

class AppModel;
class DeleteAccountButton;
class LockArt;
class MessageRow;
class Messages;
class PanelButton;
class SecretField;

class UnlockScreen : public QScrollArea {
    Q_OBJECT

public:
    explicit UnlockScreen(AppModel& model, QWidget* parent = nullptr);
    ~UnlockScreen() override;

    // True while the screen asks for the recovery code.
    [[nodiscard]] bool recoveryMode() const { return recovery_; }
    // The mode button's action.
    void toggleMode();
    // The active text is not empty (untrimmed).
    [[nodiscard]] bool canSubmit() const;
    // Starts the model's unlock with the active text, unless it is empty or
    // the model is busy. The fields keep their texts.
    void submit();

    [[nodiscard]] LockArt& lockArt() const { return *art_; }
    [[nodiscard]] MessageRow& waitingNotice() const { return *waiting_; }
    [[nodiscard]] SecretField& passphraseField() const { return *passphrase_; }
    [[nodiscard]] SecretField& recoveryField() const { return *recoveryCode_; }
    // The field of the current mode.
    [[nodiscard]] SecretField& activeField() const;
    [[nodiscard]] QAbstractButton& goButton() const { return *go_; }
    [[nodiscard]] Messages& messages() const { return *messages_; }
    [[nodiscard]] PanelButton& modeButton() const { return *mode_; }
    [[nodiscard]] MessageRow& passphraseHint() const { return *hint_; }
    [[nodiscard]] DeleteAccountButton& deleteButton() const { return *delete_; }

    // "Same vault passphrase as <web host>."
    [[nodiscard]] static QString passphraseHintText(const std::string& webHost);

    static constexpr const char* title = "Vevu is locked";
    static constexpr const char* passphrasePlaceholder = "Vault passphrase";
    static constexpr const char* recoveryPlaceholder = "Recovery code";
    static constexpr const char* toRecoveryTitle = "I have a recovery kit";
    static constexpr const char* toPassphraseTitle = "Use the vault passphrase";
    static constexpr const char* unlockName = "Unlock";
    static constexpr const char* recoveryUnlockName = "Unlock with recovery kit";
    static constexpr int artSize = 72;
    static constexpr int spacing = 14;
    static constexpr int verticalPadding = 24;
    static constexpr int horizontalPadding = 22;
    static constexpr int fieldMaximumWidth = 280;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMode();
    void applyEnabling();
    void showWaiting(std::int64_t count);

    AppModel& model_;
    bool recovery_ = false;
    QWidget* column_;
    QVBoxLayout* layout_;
    LockArt* art_;
    MessageRow* waiting_;
    SecretField* passphrase_;
    SecretField* recoveryCode_;
    QAbstractButton* go_;
    Messages* messages_;
    PanelButton* mode_;
    MessageRow* hint_;
    DeleteAccountButton* delete_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
