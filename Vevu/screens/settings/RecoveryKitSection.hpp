// The vault pane's recovery kit: a button that shows the recovery code (the
// model opens the vault's sealed copy of it), and while it shows, the code
// with Copy and Hide. The code lives in this widget only while it shows:
// Hide, and the section leaving the screen (another pane, the window
// closing, the vault locking, the kit gone), drop it from the widget tree.
// Copying puts it on the clipboard marked as a secret, so that clipboard
// managers keep it out of the history they store.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <optional>

#include "forms/FormSection.hpp"

class QPushButton;

namespace vevu {

class AppModel;
class ContentSlot;
class IconTextButton;

class RecoveryKitSection : public FormSection {
public:
    static constexpr const char* headerText = "Recovery kit";
    static constexpr const char* showTitle = "Show Recovery Kit";
    static constexpr const char* copyTitle = "Copy";
    static constexpr const char* copiedTitle = "Copied";
    static constexpr const char* hideTitle = "Hide";
    static constexpr const char* codeName = "Recovery code";
    static constexpr const char* footerText =
        "If you forget the passphrase, this code is the only way back in. Anyone who has it can open your vault, so "
        "keep it somewhere safe.";
    static constexpr const char* failureFallback = "Could not open the recovery kit.";

    explicit RecoveryKitSection(AppModel& model, QWidget* parent = nullptr);
    ~RecoveryKitSection() override;
    RecoveryKitSection(const RecoveryKitSection&) = delete;
    RecoveryKitSection& operator=(const RecoveryKitSection&) = delete;

    [[nodiscard]] bool isRevealed() const { return revealed_.has_value(); }
    [[nodiscard]] bool copied() const { return copied_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }

    // Asks the model for the code and shows it, or the reason it cannot.
    void reveal();
    // Puts the shown code on the clipboard.
    void copy();
    // Drops the shown code, as Hide does.
    void hideCode();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    [[nodiscard]] QWidget* buildHidden();
    [[nodiscard]] QWidget* buildRevealed();
    void forgetCode();

    AppModel& model_;
    std::optional<QString> revealed_;
    std::optional<QString> failure_;
    bool copied_ = false;
    ContentSlot* content_;
    QPointer<QLabel> code_;  // while the code shows
};

}  // namespace vevu
