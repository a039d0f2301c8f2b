/*
 * Turns the store's state into widgets: a change queues a render, which rebuilds the phase slot
 * and the draft's brain rows from the store and the form's own draft. User actions go the other
 * way, into store operations, and what they change comes back through the observers. The token
 * section is built once, outside the rebuilt slot, so that typed text survives a redraw. Failure
 * sentences take a separate path into a single alert, whose closing writes back to the store. A
 * connection's page lies over the column in the stack until it is closed.
 */
#include "forms/HostedMCPForm.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "forms/BrainLabel.hpp"
#include "forms/ConnectionRow.hpp"
#include "forms/ContentSlot.hpp"
#include "forms/FormSection.hpp"
#include "forms/MCPTokenPage.hpp"
#include "forms/PendingWriteRow.hpp"
#include "forms/SelectableText.hpp"
#include "forms/SwitchRow.hpp"
#include "forms/WriteBrainToggles.hpp"
#include "kit/CallSoon.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Utf8Text.hpp"
#include "platform/text/Graphemes.hpp"

namespace vevu {

namespace {

TextLabel* secondaryText(const QString& text) { return new TextLabel(text, TextStyle::body, ColorRole::secondary); }

// A row of a title and its value at the trailing edge. A wide value (an
// address) takes the room the title leaves; a short one leaves it to the
// title.
QWidget* valueRow(QWidget* title, QWidget* value, bool wideValue = false) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title, wideValue ? 0 : 1);
    layout->addWidget(value, wideValue ? 1 : 0, Qt::AlignVCenter);
    return row;
}

// Sections one under the other, spaced as the column spaces them.
QWidget* sectionStack(const std::vector<QWidget*>& sections) {
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(FormColumn::sectionGap);
    for (QWidget* section : sections) {
        // A null entry stands for a section with nothing to show, as buildWrites returns when no
        // write is waiting.
        if (section != nullptr) layout->addWidget(section);
    }
    return stack;
}

std::vector<std::string> idsOf(const std::vector<Brain>& brains) {
    std::vector<std::string> ids;
    ids.reserve(brains.size());
    for (const Brain& brain : brains) ids.push_back(brain.id);
    return ids;
}

}  // namespace

HostedMCPForm::HostedMCPForm(HostedMCPStore& store, std::vector<Brain> brains, std::string endpoint,
                             std::string webHost, SaveToPasswords saveToPasswords, CardClock clock, QWidget* parent)
    : QWidget(parent),
      store_(store),
      brains_(std::move(brains)),
      endpoint_(std::move(endpoint)),
      webHost_(std::move(webHost)),
      saveToPasswords_(std::move(saveToPasswords)),
      clock_(std::move(clock)),
      stack_(new QStackedWidget(this)),
      column_(new FormColumn),
      phase_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    stack_->addWidget(column_);
    column_->addSection(phase_);
    // Must come before the first render, which uses the section's switch, slot and button without
    // checking them for null.
    buildTokenSection();
    column_->addSection(tokenSection_);

    // The handlers ignore the value they are given; render reads the store afresh, so several
    // changes can share one redraw.
    const auto changed = [this](const auto&) { renderSoon(); };
    // Busy changes are applied to the existing switches at once, without waiting for the queued
    // redraw, to keep a second press from getting through.
    const auto busy = [this](const auto&) {
        applyBusy();
        renderSoon();
    };
    observations_.push_back(observeOnMain<HostedMCPStore::Phase>(*this, store_.phase, changed));
    observations_.push_back(observeOnMain<std::vector<MCPBrainSetting>>(*this, store_.settings, changed));
    observations_.push_back(observeOnMain<std::vector<MCPToken>>(*this, store_.tokens, changed));
    observations_.push_back(observeOnMain<std::vector<MCPPendingWrite>>(*this, store_.writes, changed));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, store_.busyBrain, busy));
    observations_.push_back(observeOnMain<bool>(*this, store_.tokenBusy, busy));
    observations_.push_back(observeOnMain<std::optional<MCPNewToken>>(*this, store_.newToken, changed));
    observations_.push_back(observeOnMain<std::optional<std::string>>(
        *this, store_.message, [this](const std::optional<std::string>& message) { showMessage(message); }));
    render();
    // Shows a message that the store already held before this form existed.
    showMessage(*store_.message);
}

HostedMCPForm::~HostedMCPForm() {
    // An open alert goes with the form's children, after the form's own
    // members: it must not reach the form on its way out.
    observations_.clear();
    if (alert_) QObject::disconnect(alert_, nullptr, this, nullptr);
}

MCPTokenPage* HostedMCPForm::page() const { return page_; }

QMessageBox* HostedMCPForm::alert() const { return alert_; }

// Spontaneous show events come from the window system, as when a minimised window is restored, and
// start no load.
void HostedMCPForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every showing loads again; the store keeps what it had meanwhile.
    if (!event->spontaneous()) store_.load();
}

// Merges a burst of changes into one redraw. The redraw is put off because many callers are
// handlers of the very rows that it replaces. The flag is cleared before rendering, so a change
// made during the render queues another.
void HostedMCPForm::renderSoon() {
    if (renderQueued_) return;
    renderQueued_ = true;
    callSoon(*this, [this] {
        renderQueued_ = false;
        render();
    });
}

void HostedMCPForm::render() {
    // Emptied first, since buildBrains, called through buildPhase, fills it with the new switches.
    brainSwitches_.clear();
    phase_->replace(buildPhase());
    const bool ready = store_.phase->kind == HostedMCPStore::Phase::Kind::ready;
    tokenSection_->setVisible(ready);
    // Brings the switch back in line after createToken has reset the draft without touching the
    // widget.
    mintWriteSwitch_->setOn(mintWrite_);
    draftBrains_->replace(buildDraftBrains());
    // Comes last, because the switches just built do not yet know that a brain is busy.
    applyBusy();
}

// One busy brain disables the switches of all brains, not just its own. The pointers are checked
// because a row may be gone, and the draft has no toggles while writing is off.
void HostedMCPForm::applyBusy() {
    const bool brainBusy = store_.busyBrain->has_value();
    for (const QPointer<SwitchRow>& row : brainSwitches_) {
        if (row) row->setSwitchEnabled(!brainBusy);
    }
    const bool tokenBusy = *store_.tokenBusy;
    if (draftToggles_) draftToggles_->setSwitchesDisabled(tokenBusy);
    create_->setEnabled(!tokenBusy);
}

// Loading and failure each fill the slot with one section; only the ready phase leaves the switch
// to build the full list. A newly made token goes last, directly above the token section that made
// it.
QWidget* HostedMCPForm::buildPhase() {
    const HostedMCPStore::Phase& phase = *store_.phase;
    switch (phase.kind) {
        case HostedMCPStore::Phase::Kind::loading: return buildLoading();
        case HostedMCPStore::Phase::Kind::failed: return buildFailed(phase.failure);
        case HostedMCPStore::Phase::Kind::ready: break;
    }
    std::vector<QWidget*> sections{buildIntro(), buildBrains(), buildWrites(), buildConnect(), buildConnections()};
    if (const std::optional<MCPNewToken>& token = *store_.newToken) sections.push_back(buildNewToken(*token));
    return sectionStack(sections);
}

QWidget* HostedMCPForm::buildLoading() const {
    auto* section = new FormSection;
    auto* progress = new QProgressBar;
    progress->setRange(0, 0);  // busy, with no measure of how far
    progress->setTextVisible(false);
    progress->setAccessibleName(QStringLiteral("Loading"));
    section->addRow(progress);
    return section;
}

QWidget* HostedMCPForm::buildFailed(const std::string& failure) {
    auto* section = new FormSection;
    section->addRow(new TextLabel(QString::fromStdString(failure), TextStyle::body, ColorRole::primary));
    auto* retry = new QPushButton(QStringLiteral("Try again"));
    retry->setObjectName(QStringLiteral("retry"));
    // Never disabled: each press starts a load of its own.
    QObject::connect(retry, &QPushButton::clicked, this, [this] { store_.load(); });
    section->addRow(retry);
    return section;
}

FormSection* HostedMCPForm::buildIntro() const {
    auto* section = new FormSection;
    for (const std::string& paragraph : HostedMCP::intro(webHost_)) {
        section->addRow(new TextLabel(QString::fromStdString(paragraph), TextStyle::callout, ColorRole::secondary));
    }
    return section;
}

// A shared brain gets a line of text instead of switches. A personal one gets a publish switch
// and, only while it is published, an indented one for full text. The handlers capture the row by
// value, because they run long after this loop has ended.
FormSection* HostedMCPForm::buildBrains() {
    auto* section =
        new FormSection(QStringLiteral("Brains"), QString::fromStdString(HostedMCP::brainsFooter(webHost_)));
    for (const HostedMCP::BrainRow& row : HostedMCP::brainRows(brains_, *store_.settings)) {
        const QString name = QString::fromStdString(row.brain.name);
        if (row.shared) {
            const QString value =
                row.publish ? QStringLiteral("Published on the web") : QStringLiteral("Shared. Set on the web");
            section->addRow(valueRow(new BrainLabel(row.brain), secondaryText(value)));
            continue;
        }
        auto* publish = new SwitchRow(new BrainLabel(row.brain), QStringLiteral("Publish ") + name, row.publish,
                                      [this, row](bool on) {
                                          // Switching on keeps the row's full-text choice, while
                                          // switching off drops it: with full text set, on sends
                                          // true and true, off sends false and false.
                                          store_.setBrain(row.brain, on, on && row.fullText);
                                          // Redraws even if the store's settings did not change,
                                          // so that the switch shows what the store holds rather
                                          // than what was pressed.
                                          renderSoon();
                                      });
        publish->setObjectName(QStringLiteral("publish:") + QString::fromStdString(row.id()));
        section->addRow(publish);
        brainSwitches_.emplace_back(publish);
        if (!row.publish) continue;
        auto* fullText = new SwitchRow(QStringLiteral("Full text"), row.fullText, [this, row](bool on) {
            store_.setBrain(row.brain, true, on);
            renderSoon();
        });
        fullText->box().setAccessibleName(QStringLiteral("Full text for ") + name);
        fullText->setObjectName(QStringLiteral("fulltext:") + QString::fromStdString(row.id()));
        fullText->setIndented(true);
        section->addRow(fullText);
        brainSwitches_.emplace_back(fullText);
    }
    return section;
}

FormSection* HostedMCPForm::buildWrites() {
    const std::vector<MCPPendingWrite>& writes = *store_.writes;
    if (writes.empty()) return nullptr;
    auto* section = new FormSection(QStringLiteral("Waiting to be added"),
                                    QString::fromStdString(HostedMCP::writesFooter(webHost_)));
    // Read once, so that all rows are dated against the same moment.
    const CardMoment moment = clock_();
    for (const MCPPendingWrite& write : writes) {
        section->addRow(new PendingWriteRow(write, HostedMCP::brainName(write.brainId, brains_, *store_.settings),
                                            moment, [this, write] { store_.discard(write); }));
    }
    return section;
}

FormSection* HostedMCPForm::buildConnect() {
    auto* section = new FormSection(QStringLiteral("Connect"), toQString(HostedMCP::connectCopy));
    auto* server = new SelectableText(QString::fromStdString(endpoint_));
    server->setAccessibleName(QStringLiteral("Server"));
    server->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    section->addRow(
        valueRow(new TextLabel(QStringLiteral("Server"), TextStyle::body, ColorRole::primary), server, true));
    // The label compares texts, and only the last copied text is remembered: copying a token
    // afterwards turns this button back to its first wording.
    auto* copyURL =
        new QPushButton(copied_ == endpoint_ ? QStringLiteral("Copied") : QStringLiteral("Copy server URL"));
    copyURL->setObjectName(QStringLiteral("copyURL"));
    QObject::connect(copyURL, &QPushButton::clicked, this, [this] { copy(endpoint_); });
    section->addRow(copyURL);
    return section;
}

FormSection* HostedMCPForm::buildConnections() {
    auto* section = new FormSection(QStringLiteral("Connections"), toQString(HostedMCP::connectionsCopy));
    const CardMoment moment = clock_();
    for (const MCPToken& token : *store_.tokens) {
        auto* row = new ConnectionRow(token, moment);
        row->setObjectName(QStringLiteral("connection:") + QString::fromStdString(token.id));
        QObject::connect(row, &ConnectionRow::clicked, this, [this, id = token.id] { openConnection(id); });
        section->addRow(row);
    }
    if (store_.tokens->empty()) section->addRow(secondaryText(QStringLiteral("No connections yet.")));
    return section;
}

FormSection* HostedMCPForm::buildNewToken(const MCPNewToken& token) {
    const QString header = token.label.empty() ? QStringLiteral("New token") : QString::fromStdString(token.label);
    auto* section = new FormSection(header, toQString(HostedMCP::secretCopy));
    auto* secret = new SelectableText(QString::fromStdString(token.secret));
    secret->setAccessibleName(QStringLiteral("Token"));
    section->addRow(secret);
    // The secret is captured by value, since the token belongs to the store and may be replaced
    // there while the button still exists.
    auto* copyToken = new IconTextButton(
        QStringLiteral("doc.on.doc"), copied_ == token.secret ? QStringLiteral("Copied") : QStringLiteral("Copy token"),
        ColorRole::accentText, [this, secret = token.secret] { copy(secret); });
    copyToken->setObjectName(QStringLiteral("copyToken"));
    section->addRow(copyToken);
    if (saveToPasswords_) {
        auto* save = new IconTextButton(
            QStringLiteral("key"),
            savedToPasswords_ ? QStringLiteral("Saved to Passwords") : QStringLiteral("Save to Passwords"),
            ColorRole::accentText, [this, token] { saveNewToken(token); });
        save->setObjectName(QStringLiteral("savePasswords"));
        // Stays disabled once the token is saved, until createToken clears the flag for the next
        // one.
        save->setEnabled(!savedToPasswords_);
        section->addRow(save);
    }
    return section;
}

void HostedMCPForm::buildTokenSection() {
    tokenSection_ = new FormSection(QStringLiteral("Token"), toQString(HostedMCP::tokenCopy));
    label_ = new QLineEdit;
    label_->setPlaceholderText(QStringLiteral("Label, such as Backup script"));
    label_->setAccessibleName(QStringLiteral("Label"));
    QObject::connect(label_, &QLineEdit::textChanged, this, [this] { cutLabel(); });
    tokenSection_->addRow(label_);

    mintWriteSwitch_ = new SwitchRow(QStringLiteral("Write"), mintWrite_, [this](bool on) {
        mintWrite_ = on;
        // Switching writing off forgets the chosen brains, so switching it on again starts from an
        // unset list.
        if (!on) mintBrainIds_.reset();
        renderSoon();
    });
    tokenSection_->addRow(mintWriteSwitch_);
    draftBrains_ = new ContentSlot;
    tokenSection_->addRow(draftBrains_);

    create_ = new QPushButton(QStringLiteral("Create token"));
    QObject::connect(create_, &QPushButton::clicked, this, [this] { createToken(); });
    tokenSection_->addRow(create_);
}

// Shows the read-only text while writing is off, otherwise a toggle for each writable brain. The
// ids are fixed when the toggles are built; setBrains queues a redraw to renew them.
QWidget* HostedMCPForm::buildDraftBrains() {
    if (!mintWrite_) return secondaryText(toQString(HostedMCP::readOnlyCopy));
    std::vector<Brain> writable = HostedMCP::writableBrains(brains_);
    auto* toggles = new WriteBrainToggles(writable, mintBrainIds_, *store_.tokenBusy,
                                          [this, ids = idsOf(writable)](const std::string& brainId, bool on) {
                                              // Starts from the draft as it is at the press, not
                                              // as it was when the toggles were built, so that
                                              // successive presses before a redraw add up.
                                              mintBrainIds_ = HostedMCP::writeBrainIds(mintBrainIds_, ids, brainId, on);
                                              renderSoon();
                                          });
    draftToggles_ = toggles;
    return toggles;
}

void HostedMCPForm::cutLabel() {
    const std::u16string typed = label_->text().toStdU16String();
    // Counts user-perceived characters, so an emoji of several code units counts as one. Setting
    // the cut text emits textChanged and enters this method again: 83 characters are cut to 80,
    // and the second call returns here.
    if (text::graphemeCount(typed) <= labelLimit) return;
    // Typing and pasting alike end at the limit.
    label_->setText(QString::fromStdU16String(text::graphemePrefix(typed, labelLimit)));
}

void HostedMCPForm::copy(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
    // Keeps the text itself rather than which button was pressed; the builders compare it with
    // their own text to choose the button's label.
    copied_ = text;
    renderSoon();
}

void HostedMCPForm::createToken() {
    // Guarded by the store's flag, which the store sets at once and the
    // form applies at once: a second click lands on a disabled button.
    if (*store_.tokenBusy) return;
    // The flag describes the token on show. Left set, it would present the next token as saved,
    // with its save button disabled.
    savedToPasswords_ = false;
    // The store outlives the form, so the callback holds a guarded pointer and does nothing once
    // the form is gone. A failed creation leaves the draft as it was, ready for another try;
    // success clears the label, the write switch and the chosen brains.
    store_.createToken(label_->text().toStdString(), mintWrite_, mintBrainIds_,
                       [form = QPointer<HostedMCPForm>(this)](bool created) {
                           if (!form || !created) return;
                           form->label_->clear();
                           form->mintWrite_ = false;
                           form->mintBrainIds_.reset();
                           form->renderSoon();
                       });
    renderSoon();
}

// The answer may come after the form is gone, hence the guarded pointer. A failure is put into the
// store's message, so it reaches the user through the same alert as the store's own failures.
void HostedMCPForm::saveNewToken(const MCPNewToken& token) {
    saveToPasswords_(token, [form = QPointer<HostedMCPForm>(this)](std::optional<std::string> failure) {
        if (!form) return;
        if (failure) {
            form->store_.message.set(std::move(*failure));
        } else {
            form->savedToPasswords_ = true;
            form->renderSoon();
        }
    });
}

// Keeps at most one alert in step with the store's message: no message closes it, a first one
// opens it, and a later one changes its text.
void HostedMCPForm::showMessage(const std::optional<std::string>& message) {
    if (!message) {
        if (QMessageBox* open = alert_) {
            // Let go of before closing: close() emits finished, whose handler clears the message
            // again, and a nested call of this method must find no alert to close.
            alert_ = nullptr;
            open->close();
        }
        return;
    }
    if (alert_) {
        // A later failure replaces the sentence of the alert already open.
        alert_->setText(QString::fromStdString(*message));
        return;
    }
    auto* alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("alert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QString::fromUtf8(alertTitle));
    alert->setTextFormat(Qt::PlainText);  // service sentences are never markup
    alert->setText(QString::fromStdString(*message));
    alert->setStandardButtons(QMessageBox::Ok);
    QObject::connect(alert, &QMessageBox::finished, this, [this, alert] {
        // Any way of closing it clears the message.
        if (alert_ == alert) alert_ = nullptr;
        store_.message.set(std::nullopt);
    });
    alert_ = alert;
    // Returns at once, unlike exec(), so no nested event loop runs inside the observer that
    // reported the message.
    alert->open();
}

void HostedMCPForm::setBrains(std::vector<Brain> brains) {
    // An equal list costs no redraw and leaves the open page alone.
    if (brains == brains_) return;
    brains_ = std::move(brains);
    const std::vector<Brain> writable = HostedMCP::writableBrains(brains_);
    // A brain that went (or can no longer be written) leaves the draft, so
    // that the token is never minted for a brain the user no longer sees.
    if (mintBrainIds_) {
        // Only removes: a draft of a and b with b and c now writable becomes b alone. An unset
        // draft stays unset, and a list that loses its last id stays an empty list, which is not
        // the same.
        std::erase_if(*mintBrainIds_, [&writable](const std::string& id) {
            return std::none_of(writable.begin(), writable.end(), [&id](const Brain& brain) { return brain.id == id; });
        });
    }
    if (page_) page_->setWritable(writable);
    renderSoon();
}

// Closes an earlier page first, so that at most one lies over the column. The page gets
// closeConnection as its way back, and its writable brains are kept current by setBrains.
void HostedMCPForm::openConnection(const std::string& tokenId) {
    closeConnection();
    auto* page =
        new MCPTokenPage(store_, tokenId, HostedMCP::writableBrains(brains_), webHost_, [this] { closeConnection(); });
    page_ = page;
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
}

// Does nothing without an open page, so it may be called twice. The pointer is cleared first, and
// the column is made current before the page leaves the stack. Removing a widget from a
// QStackedWidget does not delete it, so the page has to be deleted separately.
void HostedMCPForm::closeConnection() {
    if (!page_) return;
    MCPTokenPage* page = page_;
    page_ = nullptr;
    stack_->setCurrentWidget(column_);
    stack_->removeWidget(page);
    // The page may be inside one of its own handlers.
    page->deleteLater();
}

}  // namespace vevu
