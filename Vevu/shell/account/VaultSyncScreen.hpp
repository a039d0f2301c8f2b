// Shown when the lookup of the account's vault failed: the account may have
// a vault that has not reached this computer, so instead of making a second
// one the screen offers to load it again. The retry syncs the vault through
// the model's vault write queue; its outcome shows through the model (the
// gate moves on, or the messages line says why not). The button reads
// "Loading vault…" and is disabled whenever the model is busy, whatever
// made it so.
#pragma once

#include <vector>

#include "Vevu/shell/account/PanelScreen.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AccountLine;
class AppModel;
class Messages;
class WideLabel;

class VaultSyncScreen : public PanelScreen {
    Q_OBJECT

public:
    explicit VaultSyncScreen(AppModel& model, QWidget* parent = nullptr);
    ~VaultSyncScreen() override;

    [[nodiscard]] WideLabel& retryButton() const { return *retry_; }
    [[nodiscard]] AccountLine& accountLine() const { return *account_; }
    [[nodiscard]] Messages& messages() const { return *messages_; }

    static constexpr const char* title = "Could not load your vault";
    static constexpr const char* message =
        "You are signed in. This computer has not received the existing vault yet, so it will not create a second "
        "one.";
    static constexpr const char* retryTitle = "Try loading the vault again";
    static constexpr const char* retryBusyTitle = "Loading vault\u2026";

private:
    void applyBusy(bool busy);
    void retry();

    AppModel& model_;
    AccountLine* account_;
    Messages* messages_;
    WideLabel* retry_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
