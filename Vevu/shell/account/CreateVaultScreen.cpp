/*
 * Builds the form for a new vault and runs two separate jobs against the model. The button starts
 * the creation with both fields' secrets, while showing the screen starts a vault sync whose
 * handle is kept in appearanceSync_. Hiding or destroying the screen cancels that sync, and
 * showing it again replaces it.
 */
#include "Vevu/shell/account/CreateVaultScreen.hpp"

#include <QShowEvent>

#include <functional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/AccountLine.hpp"
#include "Vevu/shell/account/DeleteAccountButton.hpp"
#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "Vevu/shell/account/WideLabel.hpp"

namespace vevu {

namespace {

constexpr int deleteButtonPadding = 8;

}  // namespace

CreateVaultScreen::CreateVaultScreen(AppModel& model, QWidget* parent)
    : PanelScreen(QString::fromUtf8(title), QString::fromUtf8(message), parent),
      model_(model),
      account_(new AccountLine(model)),
      passphrase_(new SecretField(QStringLiteral("Vault passphrase"))),
      confirm_(new SecretField(QStringLiteral("Vault passphrase again"))),
      messages_(new Messages(model)),
      create_(new WideLabel(QString::fromUtf8(createTitle), std::nullopt, PanelButton::Look::prominent)),
      delete_(new DeleteAccountButton(model)) {
    addContent(account_);
    addContent(passphrase_);
    addContent(confirm_);
    addContent(messages_);
    addContent(create_);
    addSpace(deleteButtonPadding);
    addContent(delete_);
    connect(create_, &QPushButton::clicked, this, [this] { createVault(); });

    applyState();
    observations_.push_back(observeOnMain<bool>(*this, model_.isBusy, [this](bool) { applyState(); }));
    observations_.push_back(observeOnMain<bool>(*this, model_.isProvisioning, [this](bool) { applyState(); }));
}

// Covers a screen destroyed while its sync handle is still held.
CreateVaultScreen::~CreateVaultScreen() { cancelAppearanceSync(); }

// Both observers end here and both flags are read afresh, since the button depends on the two
// together. Busy but not provisioning, for example, keeps the "Create vault" title on a disabled
// button.
void CreateVaultScreen::applyState() {
    const bool provisioning = model_.isProvisioning.get();
    create_->setTitle(QString::fromUtf8(provisioning ? creatingTitle : createTitle));
    create_->setEnabled(!provisioning && !model_.isBusy.get());
}

// The task's handle is not kept in appearanceSync_, so cancelAppearanceSync() does not reach a
// creation under way when the screen hides.
void CreateVaultScreen::createVault() {
    // Neither compared, trimmed nor measured here: the model checks them.
    async::spawn(model_.runtime(), model_.createVault(passphrase_->secret(), confirm_->secret()));
}

void CreateVaultScreen::showEvent(QShowEvent* event) {
    PanelScreen::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored; they
    // neither restart the sync here nor cancel it in hideEvent().
    if (!event->spontaneous()) startAppearanceSync();
}

void CreateVaultScreen::hideEvent(QHideEvent* event) {
    PanelScreen::hideEvent(event);
    if (!event->spontaneous()) cancelAppearanceSync();
}

void CreateVaultScreen::startAppearanceSync() {
    // Runs before the vault check, so an older sync is cancelled even when a vault now exists and
    // no new one starts.
    cancelAppearanceSync();
    if (model_.vaultExists.get()) return;
    // The job captures the model and not this, so it does not touch a screen that may be gone by
    // the time it runs.
    AppModel& model = model_;
    std::function<async::Task<bool>()> sync = [&model] { return model.syncVaultNow(true); };
    appearanceSync_ = async::spawn(model_.runtime(), model_.serialVaultWrite<bool>(std::move(sync)));
}

void CreateVaultScreen::cancelAppearanceSync() {
    if (appearanceSync_) appearanceSync_->cancel();
    appearanceSync_.reset();
}

}  // namespace vevu
