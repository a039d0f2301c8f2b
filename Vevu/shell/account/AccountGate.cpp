#include "Vevu/shell/account/AccountGate.hpp"

#include <QGridLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <string_view>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/CreateVaultScreen.hpp"
#include "Vevu/shell/account/RecoveryKitScreen.hpp"
#include "Vevu/shell/account/SignInScreen.hpp"
#include "Vevu/shell/account/UnlockScreen.hpp"
#include "Vevu/shell/account/VaultLoadingScreen.hpp"
#include "Vevu/shell/account/VaultSyncScreen.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/LockScreenExit.hpp"
#include "kit/PlainText.hpp"
#include "kit/ReduceMotion.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/Utf8Text.hpp"
#include "sync/SignOutCheck.hpp"

namespace vevu {

namespace {

constexpr int gateSpinnerWidth = 120;

// The launch's wait: work under way, without an end, centred.
QWidget* makeGateSpinner() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(gateSpinnerWidth);
    progress->setAccessibleName(QStringLiteral("Loading"));
    layout->addWidget(progress, 0, 0, Qt::AlignCenter);
    return page;
}

// The unlock screen's two rows are one screen: opening keeps it up, with
// what was typed, until the lock's exit.
bool isSameGateScreen(GateScreen first, GateScreen second) {
    const auto unlock = [](GateScreen s) { return s == GateScreen::unlock || s == GateScreen::unlockWhileOpening; };
    return first == second || (unlock(first) && unlock(second));
}

// The covering page: the screen on the canvas, the whole page, or at most
// `width` wide, centred, below room at the top.
QWidget* makeCoverPage(QWidget* screen, std::optional<int> width) {
    auto* page = new QWidget;
    vevuCanvas(*page);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    if (width) {
        layout->setContentsMargins(0, AccountGate::screenTopPadding, 0, 0);
        screen->setMaximumWidth(*width);
        layout->addWidget(screen, 1, Qt::AlignHCenter);
    } else {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen, 1);
    }
    return page;
}

}  // namespace

AccountGate::AccountGate(AppModel& model, std::optional<int> gateWidth, std::function<QWidget*()> makeUnlocked,
                         QWidget* parent)
    : QWidget(parent), model_(model), gateWidth_(gateWidth), makeUnlocked_(std::move(makeUnlocked)) {
    followModel();
    const auto follow = [this](const auto&) { followModel(); };
    observations_.push_back(observeOnMain<bool>(*this, model_.bootstrapped, follow));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model_.recoveryKit, follow));
    observations_.push_back(observeOnMain<bool>(*this, model_.signedIn, follow));
    observations_.push_back(observeOnMain<bool>(*this, model_.vaultSyncFailed, follow));
    observations_.push_back(observeOnMain<bool>(*this, model_.vaultExists, follow));
    observations_.push_back(observeOnMain<bool>(*this, model_.vaultLookupSettled, follow));
    observations_.push_back(observeOnMain<std::optional<crypto::SymmetricKey>>(*this, model_.dek, follow));
    // A pending switch holds a session token and cannot be copied: followed
    // in place, on the model's thread, which is this one.
    const auto token =
        model_.accountSwitch.observe([gate = QPointer<AccountGate>(this)](const std::optional<AccountSwitch>& pending) {
            if (gate) gate->askAboutSwitch(pending);
        });
    observations_.emplace_back(model_.accountSwitch.unobserver(token));
    askAboutSwitch(model_.accountSwitch.get());
}

AccountGate::~AccountGate() {
    // The model's fields may notify while children go: stop following first.
    observations_.clear();
}

std::optional<GateScreen> AccountGate::shownScreen() const {
    if (page_.isNull()) return std::nullopt;
    return screenShown_;
}

void AccountGate::followModel() {
    // A screen built here may store into the model: finish this pass first.
    if (updating_) {
        updateAgain_ = true;
        return;
    }
    updating_ = true;
    do {
        updateAgain_ = false;
        const GateFacts facts = GateFacts::of(model_);
        const bool open = gateIsOpen(facts);
        if (!open) leavingUnlock_ = gateShowsUnlock(facts);
        followOpenChange(open);
        showLayers();
    } while (updateAgain_);
    updating_ = false;
}

void AccountGate::followOpenChange(bool open) {
    const bool first = !wasOpen_.has_value();
    const bool was = wasOpen_.value_or(open);
    wasOpen_ = open;
    if (!first && was == open) return;
    if (!open) {
        revealed_ = false;
    } else if (was) {
        // First seen while already open: nothing to play.
        if (!revealed_) revealed_ = true;
    } else if (leavingUnlock_) {
        // The unlock screen stays one more turn, the content built beneath.
        QMetaObject::invokeMethod(
            this, [this] { revealAfterUnlock(); }, Qt::QueuedConnection);
    } else {
        revealed_ = true;
    }
}

void AccountGate::revealAfterUnlock() {
    if (!gateIsOpen(GateFacts::of(model_))) return;
    revealed_ = true;
    showLayers();
}

void AccountGate::showLayers() {
    const GateFacts facts = GateFacts::of(model_);
    const bool open = gateIsOpen(facts);
    const bool covering = !open || (revealed_ == false && leavingUnlock_);
    if (open) {
        buildContent();
    } else {
        dropContent();
    }
    if (content_) {
        // Beneath the cover the content takes no click, key or focus and
        // is not read out: it is not shown at all.
        hideFromAccessibility(*content_, covering);
        content_->setVisible(!covering);
    }
    if (covering) {
        cover(gateScreen(facts));
    } else {
        uncover();
    }
}

void AccountGate::buildContent() {
    if (content_ || !makeUnlocked_) return;
    QWidget* content = makeUnlocked_();
    if (content == nullptr) return;
    content->hide();
    content->setParent(this);
    content_ = content;
    placeLayers();
    content_->lower();
}

void AccountGate::dropContent() {
    if (content_.isNull()) return;
    QWidget* content = content_;
    content_ = nullptr;
    // Hidden now; deleted from the event loop, since the change may come
    // from inside one of its own handlers.
    content->hide();
    content->setEnabled(false);
    content->deleteLater();
}

QWidget* AccountGate::makeScreen(GateScreen shown) {
    ++screensBuilt_;
    switch (shown) {
        case GateScreen::unlockWhileOpening:
        case GateScreen::unlock: return new UnlockScreen(model_);
        case GateScreen::spinner: return makeGateSpinner();
        case GateScreen::recoveryKit: return new RecoveryKitScreen(model_);
        case GateScreen::signIn: return new SignInScreen(model_);
        case GateScreen::vaultSync: return new VaultSyncScreen(model_);
        case GateScreen::vaultLoading: return new VaultLoadingScreen(model_);
        case GateScreen::createVault: return new CreateVaultScreen(model_);
    }
    return makeGateSpinner();
}

void AccountGate::cover(GateScreen shown) {
    if (page_ && screenShown_ && isSameGateScreen(*screenShown_, shown)) {
        screenShown_ = shown;
        return;
    }
    if (page_) {
        // Another screen simply takes its place.
        QWidget* old = page_;
        old->hide();
        old->deleteLater();
    }
    screen_ = makeScreen(shown);
    page_ = makeCoverPage(screen_, gateWidth_);
    page_->setParent(this);
    screenShown_ = shown;
    placeLayers();
    page_->show();
    page_->raise();
}

void AccountGate::uncover() {
    if (page_.isNull()) return;
    QWidget* page = page_;
    page_ = nullptr;
    screen_ = nullptr;
    screenShown_.reset();
    LockScreenExit::remove(*page, ReduceMotion::isOn());
}

void AccountGate::placeLayers() {
    if (content_) content_->setGeometry(rect());
    if (page_) page_->setGeometry(rect());
}

void AccountGate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLayers();
}

void AccountGate::closeSwitchAlert() {
    if (switchAlert_.isNull()) return;
    QMessageBox* alert = switchAlert_;
    switchAlert_ = nullptr;
    alert->hide();
    alert->deleteLater();
}

void AccountGate::askAboutSwitch(const std::optional<AccountSwitch>& pending) {
    // Every store asks anew: a second sign-in is a new question.
    closeSwitchAlert();
    if (!pending) return;
    auto* alert = new QMessageBox(this);
    alert->setIcon(QMessageBox::Warning);
    const QString title = QString::fromStdString(SignOutCheck::switchTitle(pending->result.account.email));
    alert->setWindowTitle(title);
    alert->setText(title);
    alert->setInformativeText(
        QString::fromStdString(SignOutCheck::switchMessage(pending->unsynced, pending->clears, pending->link)));
    alert->setTextFormat(Qt::PlainText);
    QPushButton* goOn = nullptr;
    if (pending->clears) {
        goOn = alert->addButton(mnemonicSafe(toQString(SignOutCheck::switchButton)), QMessageBox::DestructiveRole);
        vevuDestructive(*goOn);
    } else {
        goOn = alert->addButton(mnemonicSafe(toQString(SignOutCheck::linkButton)), QMessageBox::AcceptRole);
    }
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // Only the buttons answer; closing the alert otherwise changes nothing.
    connect(alert, &QMessageBox::buttonClicked, this, [this, goOn, cancel](QAbstractButton* chosen) {
        if (chosen == goOn) async::spawn(model_.runtime(), model_.confirmAccountSwitch());
        if (chosen == cancel) async::spawn(model_.runtime(), model_.cancelAccountSwitch());
    });
    switchAlert_ = alert;
    alert->open();
}

}  // namespace vevu
