// Shown once, right after a vault was made, while the model holds the
// vault's recovery code in the clear: the code in a card, a button that
// copies it, and the confirmation that it was saved, which drops the clear
// code from the model and saves the vault (the account gate then moves on).
//
// The copy goes through the model's clipboard: what the clipboard held is
// replaced by the code as plain text, marked as a secret so that clipboard
// managers keep it out of their history. The button then reads "Copied"
// with a checkmark for the rest of the screen's life.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Vevu/shell/account/PanelScreen.hpp"
#include "kit/ObserveOnMain.hpp"

class QLabel;

namespace vevu {

class AppModel;
class WideLabel;

class RecoveryKitScreen : public PanelScreen {
    Q_OBJECT

public:
    explicit RecoveryKitScreen(AppModel& model, QWidget* parent = nullptr);
    ~RecoveryKitScreen() override;

    [[nodiscard]] QLabel& codeLabel() const { return *code_; }
    [[nodiscard]] WideLabel& copyButton() const { return *copy_; }
    [[nodiscard]] WideLabel& confirmButton() const { return *confirm_; }
    [[nodiscard]] bool copied() const { return copied_; }

    static constexpr const char* title = "Save your recovery kit";
    static constexpr const char* message =
        "This is the way back if you forget the vault passphrase. Vevu keeps an encrypted copy in the vault, and "
        "this is the moment to write the code down.";
    static constexpr const char* copyTitle = "Copy";
    static constexpr const char* copySymbol = "doc.on.doc";
    static constexpr const char* copiedTitle = "Copied";
    static constexpr const char* copiedSymbol = "checkmark";
    static constexpr const char* confirmTitle = "I saved the recovery kit";
    static constexpr int cardPadding = 14;

private:
    void showCode(const std::optional<std::string>& kit);
    void copyCode();

    AppModel& model_;
    QLabel* code_;
    WideLabel* copy_;
    WideLabel* confirm_;
    bool copied_ = false;
    std::vector<Observation> observations_;
};

}  // namespace vevu
