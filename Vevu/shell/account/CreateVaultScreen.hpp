// The panel's screen for a signed-in account without a vault: the vault
// passphrase typed twice and handed to the model as typed (the model checks
// them and answers on the messages line), the account line, and the way to
// delete the account. Each time the screen appears while the model knows of
// no vault, it syncs the vault once more through the model's vault write
// queue, in a task cancelled when the screen goes away. The account gate
// moves on to the recovery kit once the vault is made.
#pragma once

#include <optional>
#include <vector>

#include "Vevu/model/runtime/TaskHandle.hpp"
#include "Vevu/shell/account/PanelScreen.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AccountLine;
class AppModel;
class DeleteAccountButton;
class Messages;
class SecretField;
class WideLabel;

class CreateVaultScreen : public PanelScreen {
    Q_OBJECT

public:
    explicit CreateVaultScreen(AppModel& model, QWidget* parent = nullptr);
    ~CreateVaultScreen() override;

    [[nodiscard]] SecretField& passphraseField() const { return *passphrase_; }
    [[nodiscard]] SecretField& confirmField() const { return *confirm_; }
    [[nodiscard]] WideLabel& createButton() const { return *create_; }
    [[nodiscard]] DeleteAccountButton& deleteButton() const { return *delete_; }
    [[nodiscard]] AccountLine& accountLine() const { return *account_; }
    [[nodiscard]] Messages& messages() const { return *messages_; }
    // The appearance sync while it runs or was left running.
    [[nodiscard]] const std::optional<async::TaskHandle<bool>>& appearanceSync() const { return appearanceSync_; }

    static constexpr const char* title = "Create a vault";
    static constexpr const char* message =
        "This account does not have a vault yet. The passphrase is not the passkey or the email link that "
        "signed you in.";
    static constexpr const char* createTitle = "Create vault";
    static constexpr const char* creatingTitle = "Creating\u2026";

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyState();
    void createVault();
    void startAppearanceSync();
    void cancelAppearanceSync();

    AppModel& model_;
    AccountLine* account_;
    SecretField* passphrase_;
    SecretField* confirm_;
    Messages* messages_;
    WideLabel* create_;
    DeleteAccountButton* delete_;
    std::optional<async::TaskHandle<bool>> appearanceSync_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
