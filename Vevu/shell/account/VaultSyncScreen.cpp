/*
 * Ties the screen's one button to the model. A click runs retry(), which hands the sync to the
 * model, and the outcome returns as a change of the busy flag, which applyBusy() turns into title
 * and enabling.
 */
#include "Vevu/shell/account/VaultSyncScreen.hpp"

#include <functional>
#include <optional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/AccountLine.hpp"
#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/WideLabel.hpp"

namespace vevu {

VaultSyncScreen::VaultSyncScreen(AppModel& model, QWidget* parent)
    : PanelScreen(QString::fromUtf8(title), QString::fromUtf8(message), parent),
      model_(model),
      account_(new AccountLine(model)),
      messages_(new Messages(model)),
      retry_(new WideLabel(QString::fromUtf8(retryTitle), std::nullopt, PanelButton::Look::prominent)) {
    addContent(account_);
    addContent(messages_);
    addContent(retry_);
    connect(retry_, &QPushButton::clicked, this, [this] { retry(); });
    // Sets the button from the flag's present value; the observation below carries later changes.
    applyBusy(model_.isBusy.get());
    observations_.push_back(observeOnMain<bool>(*this, model_.isBusy, [this](bool busy) { applyBusy(busy); }));
}

VaultSyncScreen::~VaultSyncScreen() = default;

void VaultSyncScreen::applyBusy(bool busy) {
    retry_->setTitle(QString::fromUtf8(busy ? retryBusyTitle : retryTitle));
    retry_->setEnabled(!busy);
}

void VaultSyncScreen::retry() {
    AppModel& model = model_;
    // The task refers to the model, not to this screen, so it does not depend on the screen still
    // existing.
    std::function<async::Task<bool>()> sync = [&model] { return model.syncVaultNow(true); };
    async::spawn(model_.runtime(), model_.serialVaultWrite<bool>(std::move(sync)));
}

}  // namespace vevu
