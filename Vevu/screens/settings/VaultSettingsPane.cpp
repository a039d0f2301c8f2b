#include "Vevu/screens/settings/VaultSettingsPane.hpp"

#include <QHideEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/settings/ChangePassphraseSection.hpp"
#include "Vevu/screens/settings/RecoveryKitSection.hpp"
#include "forms/FormSection.hpp"
#include "kit/IconTextButton.hpp"

namespace vevu {

namespace {

// The passphrase change is not offered to a review-demo account.
bool offersPassphraseChange(const std::optional<VevuAccount>& account) {
    return !(account && account->reviewDemo.value_or(false));
}

}  // namespace

VaultSettingsPane::VaultSettingsPane(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      stack_(new QStackedWidget(this)),
      locked_(new LockedNotice(QString::fromUtf8(lockedSentence))),
      form_(new FormColumn),
      sections_(nullptr),
      redraws_(*this, [this] { redraw(); }) {
    setFixedSize(paneWidth, paneHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    stack_->addWidget(locked_);
    stack_->addWidget(form_);
    form_->setAccessibleName(QStringLiteral("Vault settings"));

    auto* sections = new QWidget;
    sections_ = new QVBoxLayout(sections);
    sections_->setContentsMargins(0, 0, 0, 0);
    sections_->setSpacing(FormColumn::sectionGap);
    sections_->addWidget(buildLockSection());
    form_->addSection(sections);

    redraws_.follow(model_.dek, [this] { hideCodeWithoutKit(); });
    redraws_.follow(model_.account);
    redraws_.follow(model_.vaultConfig, [this] { hideCodeWithoutKit(); });
    redraws_.redrawNow();
}

VaultSettingsPane::~VaultSettingsPane() = default;

bool VaultSettingsPane::showsLocked() const { return stack_->currentWidget() == locked_; }

QWidget* VaultSettingsPane::buildLockSection() {
    auto* section = new FormSection(QString(), QString::fromUtf8(lockFooter));
    auto* lock = new IconTextButton(QStringLiteral("lock"), QString::fromUtf8(lockTitle), ColorRole::accentText,
                                    [this] { model_.lockVault(); });
    lock->setObjectName(QStringLiteral("lockVault"));
    section->addRow(lock);
    return section;
}

void VaultSettingsPane::hideCodeWithoutKit() {
    // A shown code goes with the key or the kit at once, before the pane
    // redraws.
    if (kit_ && !(model_.dek->has_value() && model_.hasRecoveryKit())) kit_->hideCode();
}

void VaultSettingsPane::redraw() {
    if (stale_) {
        dropSections();
        // A hidden pane makes them anew when it shows.
        if (!isVisible()) return;
        stale_ = false;
    }
    if (!model_.dek->has_value()) {
        dropSections();
        stack_->setCurrentWidget(locked_);
        return;
    }
    stack_->setCurrentWidget(form_);
    if (!offersPassphraseChange(*model_.account)) {
        delete passphrase_;
    } else if (!passphrase_) {
        passphrase_ = new ChangePassphraseSection(model_);
        sections_->insertWidget(1, passphrase_);
    }
    if (!model_.hasRecoveryKit()) {
        delete kit_;
    } else if (!kit_) {
        kit_ = new RecoveryKitSection(model_);
        sections_->addWidget(kit_);
    }
}

void VaultSettingsPane::dropSections() {
    delete passphrase_;
    delete kit_;
}

void VaultSettingsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) redraws_.redrawNow();
}

void VaultSettingsPane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Another pane chosen or the window closed: what was typed is not kept
    // for the next showing. A minimised window keeps it (the recovery code
    // hides itself whenever it is out of sight).
    if (!event->spontaneous()) {
        stale_ = true;
        redraws_.redrawSoon();
    }
}

}  // namespace vevu
