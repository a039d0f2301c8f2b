#include "Vevu/screens/settings/RecoveryKitSection.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <string>

#include "Vevu/bridge/QtClipboard.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/state/RecoveryKitError.hpp"
#include "forms/ContentSlot.hpp"
#include "kit/CallSoon.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

namespace {

// The code as the user reads and copies it: large, fixed-pitch, selectable,
// wrapped over as many lines as it needs, never markup.
QLabel* makeCodeLabel(const QString& code) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(code);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFont(monospacedFont(TextStyle::title3, QFont()));
    label->setAccessibleName(QString::fromUtf8(RecoveryKitSection::codeName));
    return label;
}

}  // namespace

RecoveryKitSection::RecoveryKitSection(AppModel& model, QWidget* parent)
    : FormSection(QString::fromUtf8(headerText), QString::fromUtf8(footerText), parent),
      model_(model),
      content_(new ContentSlot) {
    addRow(content_);
    render();
}

RecoveryKitSection::~RecoveryKitSection() { forgetCode(); }

void RecoveryKitSection::render() {
    content_->replace(revealed_ ? buildRevealed() : buildHidden());
    footer()->setText(failure_ ? *failure_ : QString::fromUtf8(footerText));
    footer()->setColorRole(failure_ ? ColorRole::red : ColorRole::secondary);
}

QWidget* RecoveryKitSection::buildHidden() {
    auto* show = new IconTextButton(QStringLiteral("lifepreserver"), QString::fromUtf8(showTitle),
                                    ColorRole::accentText, [this] { reveal(); });
    show->setObjectName(QStringLiteral("showRecoveryKit"));
    return show;
}

QWidget* RecoveryKitSection::buildRevealed() {
    auto* shown = new QWidget;
    auto* layout = new QVBoxLayout(shown);
    layout->setContentsMargins(0, 0, 0, 0);
    code_ = makeCodeLabel(*revealed_);
    layout->addWidget(code_);

    auto* row = new QHBoxLayout;
    auto* copyButton = new IconTextButton(copied_ ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                                          QString::fromUtf8(copied_ ? copiedTitle : copyTitle), ColorRole::accentText,
                                          [this] { copy(); });
    copyButton->setObjectName(QStringLiteral("copyRecoveryKit"));
    row->addWidget(copyButton);
    row->addStretch(1);
    auto* hide = new QPushButton(QString::fromUtf8(hideTitle));
    hide->setAccessibleName(QString::fromUtf8(hideTitle));
    // Queued: hiding deletes the button, which must not happen inside its
    // own click.
    QObject::connect(
        hide, &QPushButton::clicked, this, [this] { hideCode(); }, Qt::QueuedConnection);
    row->addWidget(hide);
    layout->addLayout(row);
    return shown;
}

void RecoveryKitSection::reveal() {
    try {
        const crypto::SecretString code = model_.recoveryKitSecret();
        revealed_ = QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
        failure_.reset();
    } catch (const RecoveryKitError& error) {
        failure_ = QString::fromStdString(error.errorDescription());
    } catch (const std::exception&) {
        // A kit that does not open says nothing the user could act on.
        failure_ = QString::fromUtf8(failureFallback);
    }
    render();
}

void RecoveryKitSection::copy() {
    if (!revealed_) return;
    std::string code = revealed_->toStdString();
    QtClipboard().putSecretText(code);
    std::fill(code.begin(), code.end(), '\0');
    copied_ = true;
    render();
}

void RecoveryKitSection::hideCode() {
    if (!revealed_ && !copied_) return;
    forgetCode();
    render();
}

void RecoveryKitSection::forgetCode() {
    if (code_) code_->clear();
    if (revealed_) revealed_->fill(QChar(u'\0'));
    revealed_.reset();
    copied_ = false;
}

void RecoveryKitSection::hideEvent(QHideEvent* event) {
    FormSection::hideEvent(event);
    if (!revealed_ && !copied_) return;
    // Out of sight means gone, whatever took it out of sight: the code at
    // once, the controls on the next turn (a window being destroyed hides
    // its children, which must not be rebuilt meanwhile).
    forgetCode();
    callSoon(*this, [this] { render(); });
}

}  // namespace vevu
