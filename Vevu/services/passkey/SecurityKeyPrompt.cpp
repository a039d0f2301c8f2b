/*
 * Shows a small window that asks the user to touch a security key and reports a cancel through a
 * callback. The Cancel button and Escape go through cancel, the window's own close button through
 * closeEvent. Both take the callback out of onCancel_ before calling it, so it runs at most once.
 * dismiss closes the window without reporting anything.
 */
#include "Vevu/services/passkey/SecurityKeyPrompt.hpp"

#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace vevu::passkey {
namespace {

constexpr int margin = 20;

// Plain text keeps any markup in the relying party's name from being rendered.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The frame to centre on when there is no anchor: the active window's, or
// the screen's.
QRect fallbackFrame() {
    if (const QWidget* active = QApplication::activeWindow()) return active->frameGeometry();
    const QScreen* screen = QApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

SecurityKeyPrompt::SecurityKeyPrompt(const QString& relyingParty, std::function<void()> onCancel)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      onCancel_(std::move(onCancel)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Vevu"));
    setAccessibleName(QStringLiteral("Security key sign-in"));
    // Closing only hides the window; the object lives on until its owner destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    QLabel* heading = plainLabel(QStringLiteral("Touch your security key"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    QLabel* detail = plainLabel(
        QStringLiteral("Insert the key if it is not plugged in, then touch it to sign in to %1.").arg(relyingParty),
        this);

    cancel_->setAccessibleName(QStringLiteral("Cancel"));
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(heading);
    layout->addWidget(detail);
    layout->addSpacing(margin / 2);
    layout->addLayout(buttons);
    setFixedWidth(promptWidth);
}

// A 400 by 200 prompt over an 800 by 600 anchor at (100, 100) lands at (300, 300). A prompt larger
// than the anchor extends past it on both sides.
QPoint SecurityKeyPrompt::centredOver(const QRect& anchor, const QSize& size) noexcept {
    return {anchor.x() + (anchor.width() - size.width()) / 2, anchor.y() + (anchor.height() - size.height()) / 2};
}

void SecurityKeyPrompt::showOver(const QWidget* anchor) {
    // Sized first, since the centring below uses size().
    adjustSize();
    const QRect frame = anchor ? anchor->frameGeometry() : fallbackFrame();
    move(centredOver(frame, size()));
    show();
    activateWindow();
    cancel_->setFocus();
}

void SecurityKeyPrompt::dismiss() {
    // Cleared before close, or closeEvent would report a cancel.
    onCancel_ = nullptr;
    close();
}

void SecurityKeyPrompt::cancel() {
    // Taken first: the window's close that follows finds nothing to call.
    auto onCancel = std::exchange(onCancel_, nullptr);
    // The callback may call dismiss, but must not destroy the prompt, which is still used to close
    // afterwards.
    if (onCancel) onCancel();
    close();
}

void SecurityKeyPrompt::closeEvent(QCloseEvent* event) {
    // Empty when the close came from cancel or dismiss; still set when the user closed the window
    // directly.
    auto onCancel = std::exchange(onCancel_, nullptr);
    if (onCancel) onCancel();
    event->accept();
}

void SecurityKeyPrompt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vevu::passkey
