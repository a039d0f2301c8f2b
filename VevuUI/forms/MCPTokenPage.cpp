/*
 * Builds its widgets once, then fills them from the store. A change of the tokens, the busy flag
 * or the writable brains queues one render(), which looks the connection up and either fills the
 * sections or leaves only the revoked line below the title and back button. The writes section is
 * built anew on each render, while the notice and revoke sections last as long as the page, so the
 * URL field keeps its text.
 */
#include "forms/MCPTokenPage.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "forms/ContentSlot.hpp"
#include "forms/FormSection.hpp"
#include "forms/SelectableText.hpp"
#include "forms/SwitchRow.hpp"
#include "forms/WriteBrainToggles.hpp"
#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Utf8Text.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

TextLabel* secondaryText(std::string_view text, QWidget* parent) {
    return new TextLabel(toQString(text), TextStyle::body, ColorRole::secondary, parent);
}

}  // namespace

// The notice and revoke sections must be built before the first render(), which uses their widgets
// without a null check.
MCPTokenPage::MCPTokenPage(HostedMCPStore& store, std::string tokenId, std::vector<Brain> writable, std::string webHost,
                           std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent),
      store_(store),
      tokenId_(std::move(tokenId)),
      writable_(std::move(writable)),
      webHost_(std::move(webHost)),
      dismiss_(std::move(dismiss)),
      title_(new TextLabel(QString(), TextStyle::title3, ColorRole::primary)),
      back_(new IconTextButton(QStringLiteral("chevron.left"), QStringLiteral("All connections"), ColorRole::link,
                               [this] {
                                   if (dismiss_) dismiss_();
                               })),
      revoked_(secondaryText(revokedText, nullptr)),
      writes_(new ContentSlot) {
    auto* column = new FormColumn(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(column);

    auto* top = new FormSection;
    top->addRow(back_);
    column->addSection(title_);
    column->addSection(top);
    column->addSection(revoked_);
    column->addSection(writes_);
    buildNoticeSection();
    column->addSection(notice_);
    buildRevokeSection();
    column->addSection(revokeSection_);

    const auto changed = [this](const auto&) { renderSoon(); };
    observations_.push_back(observeOnMain<std::vector<MCPToken>>(*this, store_.tokens, changed));
    // Busy is applied at once, ahead of the queued render, so the controls lock before another
    // click can reach them.
    observations_.push_back(observeOnMain<bool>(*this, store_.tokenBusy, [this](const bool&) {
        applyBusy();
        renderSoon();
    }));
    render();
}

MCPTokenPage::~MCPTokenPage() = default;

void MCPTokenPage::setWritable(std::vector<Brain> writable) {
    // An equal list is dropped, which spares the switches a needless rebuild.
    if (writable == writable_) return;
    writable_ = std::move(writable);
    renderSoon();
}

// Returns a copy, so a handler can hold the connection while the store's list changes. It is empty
// when no token has this id.
std::optional<MCPToken> MCPTokenPage::connection() const {
    const std::vector<MCPToken>& tokens = *store_.tokens;
    const auto found =
        std::find_if(tokens.begin(), tokens.end(), [this](const MCPToken& token) { return token.id == tokenId_; });
    if (found == tokens.end()) return std::nullopt;
    return *found;
}

QString MCPTokenPage::title() const {
    const std::optional<MCPToken> token = connection();
    return token ? QString::fromStdString(token->label) : QStringLiteral("Connection");
}

// The dialog itself is the only record that it is open. It is found by object name, and it deletes
// itself on closing, so no pointer has to be reset.
QMessageBox* MCPTokenPage::confirmation() const { return findChild<QMessageBox*>(QStringLiteral("confirmRevoke")); }

// Blank text turns off a saved URL. With nothing saved the title stays "Save URL", and
// urlButtonEnabled() keeps that button disabled.
QString MCPTokenPage::urlButtonTitle(const QString& typed, const std::optional<std::string>& saved) {
    const std::u16string trimmed = text::trimSpaces(typed.toStdU16String());
    return trimmed.empty() && saved ? QStringLiteral("Turn off URL") : QStringLiteral("Save URL");
}

bool MCPTokenPage::urlButtonEnabled(const QString& typed, const std::optional<std::string>& saved, bool busy) {
    // Only spaces and tabs are trimmed here: a line break typed alone still
    // counts as a change, which the store then saves as no URL.
    const std::u16string trimmed = text::trimSpaces(typed.toStdU16String());
    // No saved URL counts as empty text, so a blank field is then no change. A saved x and a typed
    // x with spaces around it are equal too, and the button stays disabled.
    return !busy && trimmed != QString::fromStdString(saved.value_or(std::string())).toStdU16String();
}

QWidget* MCPTokenPage::buildWritesSection(const MCPToken& token) {
    auto* section =
        new FormSection(QString(), QStringLiteral("Writes still wait until ") + QString::fromStdString(webHost_) +
                                       QStringLiteral(" is open and unlocked, and a thought write needs "
                                                      "that brain published."));
    const bool busy = *store_.tokenBusy;
    // The handler keeps the connection as it was when this section was built; each render builds a
    // new switch with a newer copy.
    writeSwitch_ =
        new SwitchRow(QStringLiteral("Write"), token.writes(), [this, token](bool on) { store_.setWrite(token, on); });
    writeSwitch_->setObjectName(QStringLiteral("write"));
    writeSwitch_->setSwitchEnabled(!busy);
    section->addRow(writeSwitch_);
    if (!token.writes()) {
        section->addRow(secondaryText(HostedMCP::readOnlyCopy, nullptr));
        return section;
    }
    // The handler reads writable_ when a switch is flipped, not when the section is built, so the
    // store gets the list as it is then.
    toggles_ = new WriteBrainToggles(
        writable_, token.writeBrainIds, busy,
        [this, token](const std::string& brainId, bool on) { store_.setWriteBrain(token, brainId, on, writable_); });
    section->addRow(toggles_);
    // An absent list differs from an empty one: only the absent list gets the every-brain line.
    if (!token.writeBrainIds) section->addRow(secondaryText(HostedMCP::everyBrainCopy, nullptr));
    return section;
}

void MCPTokenPage::buildNoticeSection() {
    notice_ = new FormSection(QStringLiteral("Notice URL"), toQString(noURLFooter));
    url_ = new QLineEdit;
    url_->setPlaceholderText(QStringLiteral("https://"));
    url_->setAccessibleName(QStringLiteral("Notice URL"));
    url_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // textChanged, unlike textEdited, also fires for setText(), so the button follows the text
    // that render() and saveURL() put in. The button must exist before any text is set.
    QObject::connect(url_, &QLineEdit::textChanged, this, [this] { updateURLButton(); });
    notice_->addRow(url_);

    urlButton_ = new QPushButton(QStringLiteral("Save URL"));
    QObject::connect(urlButton_, &QPushButton::clicked, this, [this] { saveURL(); });
    notice_->addRow(urlButton_);

    secretRow_ = new QWidget;
    auto* secretLayout = new QHBoxLayout(secretRow_);
    secretLayout->setContentsMargins(0, 0, 0, 0);
    auto* secretTitle = new TextLabel(QStringLiteral("Signing secret"), TextStyle::body, ColorRole::primary);
    secret_ = new SelectableText(QString());
    secret_->setAccessibleName(QStringLiteral("Signing secret"));
    secretLayout->addWidget(secretTitle);
    secretLayout->addWidget(secret_, 1);
    notice_->addRow(secretRow_);
}

void MCPTokenPage::buildRevokeSection() {
    revokeSection_ = new FormSection;
    revokeButton_ = new QPushButton(QStringLiteral("Revoke"));
    vevuDestructive(*revokeButton_);
    QObject::connect(revokeButton_, &QPushButton::clicked, this, [this] { confirmRevoke(); });
    revokeSection_->addRow(revokeButton_);
}

void MCPTokenPage::renderSoon() {
    // Several changes before the queued call share one render. The wait also keeps render() from
    // replacing a switch while that switch's own handler is still running.
    if (renderQueued_) return;
    renderQueued_ = true;
    callSoon(*this, [this] {
        // Cleared before rendering, so a change that arrives during render() can queue the next
        // one.
        renderQueued_ = false;
        render();
    });
}

void MCPTokenPage::render() {
    const std::optional<MCPToken> token = connection();
    title_->setText(title());
    revoked_->setVisible(!token);
    writes_->setVisible(token.has_value());
    notice_->setVisible(token.has_value());
    revokeSection_->setVisible(token.has_value());
    if (!token) {
        // Drops the switches of a connection that is no longer listed. filled_ is left alone, so
        // if the connection comes back the field still holds its text.
        writes_->replace(nullptr);
        return;
    }
    if (!filled_) {
        // The field opens with the saved URL; later store updates never
        // overwrite what the user types.
        filled_ = true;
        url_->setText(QString::fromStdString(token->webhookUrl.value_or(std::string())));
    }
    writes_->replace(buildWritesSection(*token));
    notice_->footer()->setText(token->webhookUrl ? toQString(HostedMCP::webhookCopy) : toQString(noURLFooter));
    secretRow_->setVisible(token->webhookSecret.has_value());
    secret_->setText(QString::fromStdString(token->webhookSecret.value_or(std::string())));
    // Needed even when busy did not change: the saved URL may have, and the URL button's title and
    // state depend on it while the typed text stays the same.
    applyBusy();
}

void MCPTokenPage::applyBusy() {
    const bool busy = *store_.tokenBusy;
    // Both are QPointers and read null once their section is destroyed. A read-only connection's
    // section has no toggles at all.
    if (writeSwitch_) writeSwitch_->setSwitchEnabled(!busy);
    if (toggles_) toggles_->setSwitchesDisabled(busy);
    revokeButton_->setEnabled(!busy);
    updateURLButton();
}

void MCPTokenPage::updateURLButton() {
    const std::optional<MCPToken> token = connection();
    const std::optional<std::string> saved = token ? token->webhookUrl : std::nullopt;
    urlButton_->setText(urlButtonTitle(url_->text(), saved));
    // A connection that is gone disables the button whatever the field holds.
    urlButton_->setEnabled(token && urlButtonEnabled(url_->text(), saved, *store_.tokenBusy));
}

void MCPTokenPage::saveURL() {
    const std::optional<MCPToken> token = connection();
    if (!token) return;
    // The result may arrive after the page is destroyed, hence the QPointer. A failed save leaves
    // the typed text for another try. A successful one shows the URL as the store now holds it,
    // which can differ from what was typed, or clears the field if the connection has gone.
    store_.saveWebhook(*token, url_->text().toStdString(), [page = QPointer<MCPTokenPage>(this)](bool saved) {
        if (!page || !saved) return;
        const std::optional<MCPToken> now = page->connection();
        page->url_->setText(QString::fromStdString(now ? now->webhookUrl.value_or(std::string()) : std::string()));
    });
}

void MCPTokenPage::confirmRevoke() {
    const std::optional<MCPToken> token = connection();
    // A second click while the dialog is open does nothing, so there is one confirmation at a
    // time.
    if (!token || confirmation() != nullptr) return;
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("confirmRevoke"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(toQString(HostedMCP::revokeTitle));
    box->setText(toQString(HostedMCP::revokeTitle));
    box->setInformativeText(toQString(HostedMCP::revokeDetail));
    QPushButton* revoke = box->addButton(QStringLiteral("Revoke"), QMessageBox::DestructiveRole);
    vevuDestructive(*revoke);
    box->addButton(QMessageBox::Cancel);
    // Enter lands on Cancel, so revoking takes a deliberate choice.
    box->setDefaultButton(QMessageBox::Cancel);
    // The connection as this page showed it when the user asked.
    QObject::connect(box, &QMessageBox::buttonClicked, this, [this, revoke, token = *token](QAbstractButton* button) {
        // Cancel emits buttonClicked as well, so the button is compared.
        if (button != revoke) return;
        // The result flag is not used: the page closes when the store no longer lists the
        // connection. If the page was closed in the meantime, nothing happens.
        store_.revoke(token, [page = QPointer<MCPTokenPage>(this)](bool /*revoked*/) {
            if (page && !page->connection() && page->dismiss_) page->dismiss_();
        });
    });
    // open() returns at once, without a nested event loop; the answer comes through buttonClicked.
    box->open();
}

}  // namespace vevu
