// The vault pane's passphrase change: the current passphrase, the new one
// typed twice, and under them either the live rules with a note, the
// failure of the last change in red, or the success line. The change is the
// model's (changePassphrase): the section is disabled while it runs, keeps
// what was typed when it fails, and empties its fields when it worked.
//
// Lengths count UTF-16 code units (an emoji counts 2) and the current
// passphrase is taken as typed, blanks included. The passphrases live in
// the fields only, which are wiped when the section goes.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "forms/FormSection.hpp"

class QProgressBar;
class QPushButton;

namespace vevu {

class AppModel;
class IconLabel;
class Rule;
class SecretField;
class TextLabel;

class ChangePassphraseSection : public FormSection {
public:
    static constexpr const char* headerText = "Change passphrase";
    static constexpr const char* currentTitle = "Current passphrase";
    static constexpr const char* newTitle = "New passphrase";
    static constexpr const char* confirmTitle = "Type it again";
    static constexpr const char* changeTitle = "Change Passphrase";
    static constexpr const char* changingTitle = "Changing\u2026";
    static constexpr const char* lengthRuleText = "At least 8 characters";
    static constexpr const char* matchRuleText = "Both match";
    static constexpr const char* mismatchRuleText = "Those don't match yet";
    static constexpr const char* noteText =
        "Vevu can't reset it. If you lose it, only your recovery kit opens the vault, and it keeps working after "
        "this change.";
    static constexpr const char* changedText =
        "Passphrase updated. Use the new one to unlock on every device. Your recovery kit still opens the vault.";

    explicit ChangePassphraseSection(AppModel& model, QWidget* parent = nullptr);
    ~ChangePassphraseSection() override;
    ChangePassphraseSection(const ChangePassphraseSection&) = delete;
    ChangePassphraseSection& operator=(const ChangePassphraseSection&) = delete;

    // A current passphrase, a new one long enough, the same again, and no
    // change running.
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool isSaving() const { return saving_; }
    [[nodiscard]] bool changed() const { return changed_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }

    [[nodiscard]] SecretField& currentField() const { return *current_; }
    [[nodiscard]] SecretField& newField() const { return *new_; }
    [[nodiscard]] SecretField& confirmField() const { return *confirm_; }
    [[nodiscard]] QPushButton& changeButton() const { return *change_; }
    [[nodiscard]] Rule& lengthRule() const { return *lengthRule_; }
    [[nodiscard]] Rule& matchRule() const { return *matchRule_; }

    // Runs the change when canSave(), as the button and Return do.
    void save();

private:
    [[nodiscard]] QWidget* buildButtonRow();
    [[nodiscard]] QWidget* buildFooter();
    void edited();
    void finish(std::optional<std::string> failure);
    void showState();

    AppModel& model_;
    bool saving_ = false;
    bool changed_ = false;
    std::optional<QString> failure_;

    SecretField* current_;
    SecretField* new_;
    SecretField* confirm_;
    QProgressBar* progress_ = nullptr;
    QPushButton* change_ = nullptr;
    IconLabel* changedLine_ = nullptr;
    TextLabel* failureLine_ = nullptr;
    Rule* lengthRule_ = nullptr;
    Rule* matchRule_ = nullptr;
    TextLabel* note_ = nullptr;
};

}  // namespace vevu
