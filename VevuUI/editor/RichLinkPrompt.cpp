/*
 * Keeps the dialog in step with the controller's link draft, which decides whether it is shown. A
 * changed draft reaches followDraft(), which fills and opens the dialog or closes it. The buttons
 * act on the controller and leave the closing to that same path. A dismissal runs the other way:
 * the dialog's finished signal reaches dismissed(), which clears a draft still open.
 */
#include "editor/RichLinkPrompt.hpp"

#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>

#include "editor/OpenableLink.hpp"
#include "editor/RichLinkDialog.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"

namespace vevu {

namespace {

void openWithSystem(const QUrl& url) { (void)QDesktopServices::openUrl(url); }

}  // namespace

RichLinkPrompt::RichLinkPrompt(QWidget& host, RichTextController& controller)
    : QObject(&host), host_(&host), controller_(&controller), opener_(openWithSystem) {
    connect(&controller, &RichTextController::linkDraftChanged, this, &RichLinkPrompt::followDraft);
    connect(&controller, &QObject::destroyed, this, [this] {
        // Nothing of the controller is left to read or clear.
        controller_ = nullptr;
        close();
    });
    // A draft made before the connection above has no signal left to send, so it is shown now.
    if (controller.linkDraft()) followDraft();
}

RichLinkPrompt::~RichLinkPrompt() {
    // The host owns the dialog too and may have deleted it first, which leaves the pointer null.
    // Disconnecting comes before the delete so that no last signal reaches a prompt being
    // destroyed.
    if (dialog_) {
        dialog_->disconnect(this);
        delete dialog_.data();
    }
    // The prompt going with its host is one more way of dismissing it.
    if (controller_ && controller_->linkDraft()) controller_->setLinkDraft(std::nullopt);
}

void RichLinkPrompt::setUrlOpener(UrlOpener opener) { opener_ = opener ? std::move(opener) : openWithSystem; }

RichLinkDialog* RichLinkPrompt::shownDialog() const {
    return dialog_ && dialog_->isVisible() ? dialog_.data() : nullptr;
}

RichLinkDialog& RichLinkPrompt::dialog() {
    if (!dialog_) {
        dialog_ = new RichLinkDialog(host_);
        connect(&dialog_->saveButton(), &QPushButton::clicked, this, &RichLinkPrompt::save);
        connect(&dialog_->openButton(), &QPushButton::clicked, this, &RichLinkPrompt::openLink);
        connect(&dialog_->removeButton(), &QPushButton::clicked, this, &RichLinkPrompt::removeLink);
        connect(dialog_, &QDialog::finished, this, &RichLinkPrompt::dismissed);
    }
    return *dialog_;
}

void RichLinkPrompt::followDraft() {
    if (!controller_) return;
    if (controller_->linkDraft()) {
        present();
    } else {
        close();
    }
}

void RichLinkPrompt::present() {
    const RichLinkDraft& draft = *controller_->linkDraft();
    RichLinkDialog& shown = dialog();
    shown.field().setText(QString::fromStdString(draft.href));
    shown.setExisting(draft.isExisting);
    // A draft that replaces the one on show only refills the open window.
    if (!shown.isVisible()) shown.open();
    shown.field().setFocus(Qt::OtherFocusReason);
}

void RichLinkPrompt::close() {
    // After "Cancel" the dialog is already hidden when the cleared draft leads here, so it is not
    // rejected twice.
    if (dialog_ && dialog_->isVisible()) dialog_->reject();
}

void RichLinkPrompt::save() {
    if (!controller_ || !dialog_) return close();
    controller_->commitLink(dialog_->field().text().toStdString());
}

void RichLinkPrompt::removeLink() {
    if (!controller_) return close();
    controller_->commitLink(std::nullopt);
}

void RichLinkPrompt::openLink() {
    if (!controller_ || !dialog_) return close();
    // An address that gives no URL opens nothing, yet the draft is still dropped. Edits in the
    // field are not committed.
    if (const std::optional<QUrl> address = openableLink(dialog_->field().text().toStdString())) opener_(*address);
    // The opener may have ended the controller.
    if (controller_) controller_->setLinkDraft(std::nullopt);
}

void RichLinkPrompt::dismissed() {
    if (controller_ && controller_->linkDraft()) controller_->setLinkDraft(std::nullopt);
}

}  // namespace vevu
