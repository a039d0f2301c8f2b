/*
 * Shows the recovery code the model holds and offers two actions on it: copying and confirming.
 * The label follows model_.recoveryKit through showCode, first by a direct read and then through
 * the observation kept in observations_. Copying reads the model again instead of the label, and
 * confirming hands over to the model without asking whether the code was copied.
 */
#include "Vevu/shell/account/RecoveryKitScreen.hpp"

#include <QLabel>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/WideLabel.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuCard.hpp"

namespace vevu {

RecoveryKitScreen::RecoveryKitScreen(AppModel& model, QWidget* parent)
    : PanelScreen(QString::fromUtf8(title), QString::fromUtf8(message), parent),
      model_(model),
      code_(new QLabel),
      copy_(new WideLabel(QString::fromUtf8(copyTitle), QString::fromLatin1(copySymbol), PanelButton::Look::bordered)),
      confirm_(new WideLabel(QString::fromUtf8(confirmTitle), std::nullopt, PanelButton::Look::prominent)) {
    // Selectable, never read as markup, wrapped onto as many lines as it
    // takes.
    code_->setTextFormat(Qt::PlainText);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code_->setWordWrap(true);
    code_->setFont(monospacedFont(TextStyle::title3, code_->font()));
    code_->setAccessibleName(QStringLiteral("Recovery code"));
    auto* card = new VevuCard(cardPadding);
    card->setContent(code_);
    addContent(card);
    addContent(copy_);
    addContent(confirm_);
    connect(copy_, &QPushButton::clicked, this, [this] { copyCode(); });
    connect(confirm_, &QPushButton::clicked, this, [this] { model_.acknowledgeRecoveryKit(); });

    showCode(model_.recoveryKit.get());
    observations_.push_back(observeOnMain<std::optional<std::string>>(
        *this, model_.recoveryKit, [this](const std::optional<std::string>& kit) { showCode(kit); }));
}

RecoveryKitScreen::~RecoveryKitScreen() = default;

void RecoveryKitScreen::showCode(const std::optional<std::string>& kit) {
    // When the model drops the code the label is emptied, so the text does not outlast it on the
    // screen.
    code_->setText(kit ? QString::fromStdString(*kit) : QString());
}

void RecoveryKitScreen::copyCode() {
    const std::optional<std::string>& kit = model_.recoveryKit.get();
    // With no code, an empty one or no clipboard, the button keeps its first title, so "Copied"
    // appears only after the clipboard was given the code.
    if (!kit || kit->empty() || !model_.clipboard) return;
    model_.clipboard->putSecretText(*kit);
    copied_ = true;
    copy_->setTitle(QString::fromUtf8(copiedTitle));
    copy_->setSymbol(QString::fromLatin1(copiedSymbol));
}

}  // namespace vevu
