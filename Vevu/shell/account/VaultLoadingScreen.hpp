// Shown while the model finds out whether the signed-in account already has
// a vault on the service: the account line and a progress indicator that
// runs without an end. Nothing on it can be acted on.
#pragma once

#include "Vevu/shell/account/PanelScreen.hpp"

class QProgressBar;

namespace vevu {

class AccountLine;
class AppModel;

class VaultLoadingScreen : public PanelScreen {
    Q_OBJECT

public:
    explicit VaultLoadingScreen(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] AccountLine& accountLine() const { return *account_; }
    [[nodiscard]] QProgressBar& progress() const { return *progress_; }

    static constexpr const char* title = "Loading your vault";
    static constexpr const char* message =
        "Signed in. Checking whether this account already has a vault. If it does, the next screen is the unlock "
        "prompt.";

private:
    AccountLine* account_;
    QProgressBar* progress_;
};

}  // namespace vevu
