/*
 * Builds the composer's bottom row once, then restyles the same widgets from each new set of
 * values in apply(). Presses go the other way, through actions bound in the constructor. Those
 * bindings stay as they are, so the record button runs one action whether it shows the microphone
 * or the stop icon, and the pause button one for both pausing and resuming.
 */
#include "Vevu/composer/ComposerFooter.hpp"

#include <QHBoxLayout>

#include <utility>

#include "Vevu/composer/ComposerButtons.hpp"
#include "Vevu/composer/ComposerTexts.hpp"
#include "kit/CallSoon.hpp"
#include "kit/EncryptedBadge.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Utf8Text.hpp"

namespace vevu {
namespace {

// A press reaches the owner from the event loop, after the click.
void onPress(QAbstractButton& button, std::function<void()> action) {
    // The button is the connection's context, so the connection ends with it. The queued call
    // carries its own copy of the action, and an empty action makes the press do nothing.
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&button, action = std::move(action)] {
        callSoon(button, [action] {
            if (action) action();
        });
    });
}

}  // namespace

ComposerFooter::ComposerFooter(Actions actions, QWidget* parent)
    : QWidget(parent),
      modeText_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, this)),
      attach_(new ComposerSymbolButton(QStringLiteral("paperclip"), ColorRole::secondary, this)),
      record_(new ComposerSymbolButton(QStringLiteral("mic"), ColorRole::secondary, this)),
      pause_(new ComposerSymbolButton(QStringLiteral("pause.fill"), ColorRole::secondary, this)),
      badge_(new EncryptedBadge(this)),
      submit_(new SubmitButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(modeText_, 1);
    layout->addWidget(attach_);
    layout->addWidget(record_);
    layout->addWidget(pause_);
    // This spacer can expand despite its factor of 0, but the mode text's factor of 1 wins the
    // spare width while that text is visible. In thought mode the text is hidden and the spacer
    // can take the room.
    layout->addStretch(0);
    layout->addSpacing(spacerMinimum);
    layout->addWidget(badge_);
    layout->addWidget(submit_);
    attach_->setName(toQString(composer_texts::attachName), toQString(composer_texts::attachHelp));
    onPress(*attach_, std::move(actions.attach));
    onPress(*record_, std::move(actions.record));
    onPress(*pause_, std::move(actions.pause));
    onPress(*submit_, std::move(actions.submit));
    apply(values_);
}

void ComposerFooter::apply(const Values& values) {
    // The flag matters for the constructor's call, which passes values_ itself: the comparison
    // alone would find no change and leave the buttons without titles, hints and visibility.
    if (applied_ && values == values_) return;
    applied_ = true;
    values_ = values;
    using namespace composer_texts;
    const bool thought = values.mode == CaptureMode::thought;
    modeText_->setText(toQString(footerText(values.mode)));
    modeText_->setVisible(!thought);
    attach_->setVisible(thought);
    record_->setVisible(thought);
    attach_->setEnabled(!values.busy && !values.recording);
    // Stays enabled during a recording, unlike attach, because it is then the stop button; busy
    // disables both.
    record_->setEnabled(!values.busy);
    if (values.recording) {
        record_->setSymbol(QStringLiteral("stop.fill"), ColorRole::accent);
        record_->setName(toQString(stopName));
    } else {
        record_->setSymbol(QStringLiteral("mic"), ColorRole::secondary);
        record_->setName(toQString(recordName));
    }
    pause_->setVisible(values.recording);
    pause_->setSymbol(values.paused ? QStringLiteral("mic.fill") : QStringLiteral("pause.fill"), ColorRole::secondary);
    pause_->setName(toQString(values.paused ? resumeName : pauseName));
    submit_->setTitle(toQString(submitTitle(values.mode, values.busy)));
    submit_->setHint(toQString(keyHint(values.focusPage)));
    submit_->setHelp(toQString(submitHelp(values.mode, values.focusPage)));
    // canSubmit alone decides this; busy affects only the submit button's title.
    submit_->setEnabled(values.canSubmit);
}

}  // namespace vevu
