/*
 * Joins a delete button, an error line and a confirmation alert to the model's account deletion.
 * Observers keep the button and the error line in step with the model, and a click only opens the
 * alert. The deletion starts from the alert's buttonClicked handler. confirm_ points to the alert
 * that is up and is what keeps a second one from opening.
 */
#include "Vevu/shell/account/DeleteAccountButton.hpp"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/PanelButton.hpp"
#include "identity/AccountDeletion.hpp"
#include "kit/PlainText.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

// Passes the length along because a string_view need not end in a null character.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr int columnSpacing = 6;

}  // namespace

// The text is built on the first call and kept in a static, so the returned reference does not
// dangle.
const QString& DeleteAccountButton::confirmMessage() {
    static const QString message =
        QString::fromStdString(AccountDeletion::websiteConfirmBody()) +
        QStringLiteral(" This computer forgets the vault only after Vevu accepts the deletion.");
    return message;
}

DeleteAccountButton::DeleteAccountButton(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      button_(new PanelButton(qText(AccountDeletion::confirmButton), PanelButton::Look::borderless)),
      error_(new TextLabel(QString(), TextStyle::footnote, ColorRole::accentText)) {
    button_->setSymbol(QString::fromLatin1(symbol));
    button_->setTextStyle(TextStyle::caption);
    button_->setColorRole(ColorRole::secondary);
    error_->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(columnSpacing);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    layout->addWidget(error_);
    connect(button_, &QPushButton::clicked, this, [this] { askToConfirm(); });

    applyState();
    // Called after the layout has adopted the label; showing a label without a parent would open
    // it as a window.
    showError(model_.deleteAccountError.get());
    observations_.push_back(observeOnMain<bool>(*this, model_.isDeletingAccount, [this](bool) { applyState(); }));
    observations_.push_back(observeOnMain<bool>(*this, model_.signedIn, [this](bool) { applyState(); }));
    observations_.push_back(observeOnMain<std::optional<std::string>>(
        *this, model_.deleteAccountError, [this](const std::optional<std::string>& error) { showError(error); }));
}

DeleteAccountButton::~DeleteAccountButton() = default;

QMessageBox* DeleteAccountButton::confirmation() const { return confirm_; }

// Reads both flags whichever observer fired. Signed out and not deleting, for example, gives the
// usual title on a disabled button.
void DeleteAccountButton::applyState() {
    const bool deleting = model_.isDeletingAccount.get();
    button_->setTitle(deleting ? QString::fromUtf8(deletingTitle) : qText(AccountDeletion::confirmButton));
    button_->setEnabled(!deleting && model_.signedIn.get());
}

// An empty string counts as no error. The hidden label then takes neither height nor spacing in
// the column.
void DeleteAccountButton::showError(const std::optional<std::string>& error) {
    const bool present = error && !error->empty();
    error_->setText(present ? QString::fromStdString(*error) : QString());
    error_->setVisible(present);
}

void DeleteAccountButton::askToConfirm() {
    if (confirm_) return;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(qText(AccountDeletion::confirmTitle));
    box->setText(qText(AccountDeletion::confirmTitle));
    box->setInformativeText(confirmMessage());
    box->setTextFormat(Qt::PlainText);
    QPushButton* remove =
        box->addButton(mnemonicSafe(qText(AccountDeletion::confirmButton)), QMessageBox::DestructiveRole);
    vevuDestructive(*remove);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel answers both Return and Escape, so a stray key press does not delete the account.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    confirm_ = box;
    // Either button closes the alert; only the destructive one deletes.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* chosen) {
        // Cleared at the click, since WA_DeleteOnClose destroys the box only later; until then
        // confirmation() would still return an answered alert and askToConfirm() would refuse to
        // open a new one.
        confirm_ = nullptr;
        if (chosen != remove) return;
        async::spawn(model_.runtime(), model_.deleteAccount());
    });
    // Handles a box that goes away without a button click. The comparison matters when a new alert
    // was opened before the old box was destroyed: the old box's signal then leaves the new
    // pointer alone.
    connect(box, &QObject::destroyed, this, [this, box] {
        if (confirm_ == box) confirm_ = nullptr;
    });
    // open() returns at once with the alert still up, so the handlers are connected before it and
    // the answer arrives through them.
    box->open();
}

}  // namespace vevu
