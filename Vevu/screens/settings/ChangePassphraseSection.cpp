/*
 * Runs a passphrase change from three secret fields and keeps the widgets in step with it. The
 * button and Return both reach save(), which passes only when canSave() holds, starts the model's
 * action and gets its answer in finish(). The state is saving_, changed_ and failure_ together
 * with the fields' text; showState() derives every visible detail from these, so each change to
 * them must be followed by a call to it.
 */
#include "Vevu/screens/settings/ChangePassphraseSection.hpp"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "crypto/PassphraseRules.hpp"
#include "forms/IconLabel.hpp"
#include "forms/Rule.hpp"
#include "kit/TextLabel.hpp"
#include "platform/text/Normalization.hpp"

namespace vevu {

namespace {

constexpr int footerSpacing = 6;
constexpr int notePadding = 4;
constexpr int progressWidth = 60;

// Equal as the model compares the new passphrase with its confirmation:
// canonically equivalent texts count as the same.
bool sameText(const QString& a, const QString& b) {
    // The views look straight into the strings' own UTF-16 data and live only for this call. An
    // "é" typed as one character equals an "e" followed by a combining accent.
    return text::canonicallyEqual(
        std::u16string_view(reinterpret_cast<const char16_t*>(a.utf16()), static_cast<std::size_t>(a.size())),
        std::u16string_view(reinterpret_cast<const char16_t*>(b.utf16()), static_cast<std::size_t>(b.size())));
}

// Long enough in UTF-16 code units, as the model counts.
bool longEnough(const QString& passphrase) {
    return static_cast<std::size_t>(passphrase.size()) >= Vault::minPassphraseLength;
}

}  // namespace

ChangePassphraseSection::ChangePassphraseSection(AppModel& model, QWidget* parent)
    : FormSection(QString::fromUtf8(headerText), {}, parent),
      model_(model),
      current_(new SecretField(QString::fromUtf8(currentTitle))),
      new_(new SecretField(QString::fromUtf8(newTitle))),
      confirm_(new SecretField(QString::fromUtf8(confirmTitle))) {
    for (SecretField* field : {current_, new_, confirm_}) {
        addRow(field);
        // textChanged also fires when code changes the text, so the clear() calls in finish() run
        // edited() too.
        QObject::connect(field, &QLineEdit::textChanged, this, [this] { edited(); });
    }
    QObject::connect(confirm_, &QLineEdit::returnPressed, this, [this] { save(); });
    addRow(buildButtonRow());
    layout()->addWidget(buildFooter());
    // Must come last: it uses the progress bar, the button and the footer's lines, which are null
    // until the two builders have run.
    showState();
}

ChangePassphraseSection::~ChangePassphraseSection() {
    // The fields wipe their text as they go, after this part of the section
    // is gone: they must not reach it.
    for (SecretField* field : {current_, new_, confirm_}) QObject::disconnect(field, nullptr, this, nullptr);
}

QWidget* ChangePassphraseSection::buildButtonRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    progress_ = new QProgressBar;
    progress_->setRange(0, 0);  // busy, with no measure of how far
    progress_->setTextVisible(false);
    progress_->setFixedWidth(progressWidth);
    progress_->setAccessibleName(QString::fromUtf8(changingTitle));
    layout->addWidget(progress_);
    layout->addStretch(1);
    // Made without a text, as showState() sets the title that fits the state.
    change_ = new QPushButton;
    QObject::connect(change_, &QPushButton::clicked, this, [this] { save(); });
    layout->addWidget(change_);
    return row;
}

QWidget* ChangePassphraseSection::buildFooter() {
    auto* footer = new QWidget;
    auto* layout = new QVBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(footerSpacing);
    changedLine_ =
        new IconLabel(QStringLiteral("checkmark.circle.fill"), QString::fromUtf8(changedText), TextStyle::footnote);
    changedLine_->setIcon(QStringLiteral("checkmark.circle.fill"), ColorRole::forest);
    changedLine_->setTextColor(ColorRole::forest);
    layout->addWidget(changedLine_);
    failureLine_ = new TextLabel(QString(), TextStyle::footnote, ColorRole::red);
    layout->addWidget(failureLine_);
    // Both rules start unmet; showState() sets them from the fields.
    lengthRule_ = new Rule(false, QString::fromUtf8(lengthRuleText));
    layout->addWidget(lengthRule_);
    matchRule_ = new Rule(false, QString::fromUtf8(matchRuleText));
    layout->addWidget(matchRule_);
    note_ = new TextLabel(QString::fromUtf8(noteText), TextStyle::footnote, ColorRole::secondary);
    note_->setContentsMargins(0, notePadding, 0, 0);
    layout->addWidget(note_);
    return footer;
}

bool ChangePassphraseSection::canSave() const {
    return !current_->text().isEmpty() && longEnough(new_->text()) && sameText(new_->text(), confirm_->text()) &&
           !saving_;
}

void ChangePassphraseSection::edited() {
    failure_.reset();
    // Text in the current or the new field starts another change and takes the success line away.
    // When both are empty the line stays, which lets it survive the clearing of the fields after a
    // success.
    if (!(current_->text().isEmpty() && new_->text().isEmpty())) changed_ = false;
    showState();
}

void ChangePassphraseSection::save() {
    // Return in the last field and outside callers get here whatever the button's state, so the
    // conditions are checked again. This also stops a second change while one is running.
    if (!canSave()) return;
    // Set before the action starts, so that the reset in finish() comes after it however soon the
    // answer arrives.
    saving_ = true;
    showState();
    startModelAction(*this, model_, model_.changePassphrase(current_->secret(), new_->secret(), confirm_->secret()),
                     [this](std::optional<std::string> failure) { finish(std::move(failure)); });
}

// An empty optional means the change worked; otherwise it holds the text to show in red.
void ChangePassphraseSection::finish(std::optional<std::string> failure) {
    saving_ = false;
    if (failure) {
        // What was typed stays, to be corrected and tried again.
        failure_ = QString::fromStdString(*failure);
    } else {
        // Each clear() that changes a text runs edited(). Clearing the current field while the new
        // one still has text sets changed_ to false, so changed_ may only be set to true after all
        // three. The same calls drop a failure left from an earlier try, which is why failure_ is
        // not reset here.
        current_->clear();
        new_->clear();
        confirm_->clear();
        changed_ = true;
    }
    showState();
}

void ChangePassphraseSection::showState() {
    for (QWidget* field :
         {static_cast<QWidget*>(current_), static_cast<QWidget*>(new_), static_cast<QWidget*>(confirm_)}) {
        // Locked while the change runs, so the text that finish() clears or keeps is the text that
        // was sent.
        field->setEnabled(!saving_);
    }
    progress_->setVisible(saving_);
    change_->setText(QString::fromUtf8(saving_ ? changingTitle : changeTitle));
    change_->setEnabled(canSave());

    const QString& next = new_->text();
    const QString& again = confirm_->text();
    // An empty confirmation is neither a match nor a mismatch: the rule is unmet but keeps its
    // neutral text. With "abcdefgh" above, typing "abc" turns it to the mismatch text, and the
    // full "abcdefgh" marks it met.
    const bool mismatch = !again.isEmpty() && !sameText(next, again);
    lengthRule_->setMet(longEnough(next));
    matchRule_->setMet(!again.isEmpty() && !mismatch);
    matchRule_->setText(QString::fromUtf8(mismatch ? mismatchRuleText : matchRuleText));

    // The footer shows one of three things: the success line, else the failure, else the rules
    // with the note. The two conditions below follow the same order, so success wins over a
    // failure.
    const bool showsRules = !changed_ && !failure_;
    changedLine_->setVisible(changed_);
    failureLine_->setText(failure_.value_or(QString()));
    failureLine_->setVisible(!changed_ && failure_.has_value());
    for (QWidget* line :
         {static_cast<QWidget*>(lengthRule_), static_cast<QWidget*>(matchRule_), static_cast<QWidget*>(note_)}) {
        line->setVisible(showsRules);
    }
}

}  // namespace vevu
