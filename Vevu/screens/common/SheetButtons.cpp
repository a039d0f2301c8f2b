/*
 * Builds the bar and routes mouse and keys through the same button clicks, so a key press obeys
 * the button's enabled state. A click does not run the caller's action directly: it posts it with
 * callSoon, bound to the bar. The save button, its shortcuts and its action exist together or not
 * at all, decided once by whether onSave was given.
 */
#include "Vevu/screens/common/SheetButtons.hpp"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include <utility>

#include "kit/CallSoon.hpp"
#include "kit/PlainText.hpp"

namespace vevu {

namespace {

// A key of the bar's whole window.
void bindKey(QWidget& owner, QKeyCombination key, std::function<void()> pressed) {
    auto* shortcut = new QShortcut(QKeySequence(key), &owner);
    shortcut->setContext(Qt::WindowShortcut);
    // Holding the key down presses once instead of repeating the action.
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, &owner, std::move(pressed));
}

}  // namespace

SheetButtons::SheetButtons(const QString& cancelTitle, bool saveDisabled, std::function<void()> onCancel,
                           std::function<void()> onSave, QWidget* parent)
    : QWidget(parent),
      onCancel_(std::move(onCancel)),
      onSave_(std::move(onSave)),
      cancel_(new QPushButton(mnemonicSafe(cancelTitle), this)) {
    setObjectName(QStringLiteral("SheetButtons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->addStretch(1);

    cancel_->setObjectName(QStringLiteral("SheetCancel"));
    // Return is the save button's wherever the focus is.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        callSoon(*this, [this] {
            if (onCancel_) onCancel_();
        });
    });
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    bindKey(*this, QKeyCombination(Qt::Key_Escape), [this] { cancel_->click(); });

    // An empty onSave_ leaves save_ null and Return and Enter unbound; this is also why the save
    // action is called without the check that onCancel_ gets.
    if (onSave_) {
        save_ = new QPushButton(saveTitle, this);
        save_->setObjectName(QStringLiteral("SheetSave"));
        save_->setDefault(true);
        save_->setEnabled(!saveDisabled);
        connect(save_, &QPushButton::clicked, this, [this] { callSoon(*this, [this] { onSave_(); }); });
        row->addWidget(save_, 0, Qt::AlignVCenter);
        bindKey(*this, QKeyCombination(Qt::Key_Return), [this] { pressSave(); });
        // The keypad's Enter arrives with the keypad modifier, which makes it a different key
        // sequence from plain Enter, so each is bound.
        bindKey(*this, QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter), [this] { pressSave(); });
        bindKey(*this, QKeyCombination(Qt::Key_Enter), [this] { pressSave(); });
    }
}

void SheetButtons::setCancelTitle(const QString& title) { cancel_->setText(mnemonicSafe(title)); }

void SheetButtons::setSaveDisabled(bool disabled) {
    // A bar without a save button accepts the call and does nothing.
    if (save_ != nullptr) save_->setEnabled(!disabled);
}

// A disabled button ignores click(); Return then does nothing.
void SheetButtons::pressSave() {
    if (save_->isVisible()) save_->click();
}

}  // namespace vevu
