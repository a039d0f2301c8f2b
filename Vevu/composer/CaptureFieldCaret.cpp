/*
 * Paints a caret of its own over a plain text edit and blinks it with a timer. Caret moves, text
 * changes and gaining focus restart the blink in its lit phase; losing focus stops it. These paths
 * and the timer only request a viewport repaint, so the edit's paint code has to call paint()
 * after drawing its text.
 */
#include "Vevu/composer/CaptureFieldCaret.hpp"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimerEvent>

#include "kit/ColorRole.hpp"
#include "kit/Colors.hpp"

namespace vevu {

CaptureFieldCaret::CaptureFieldCaret(QPlainTextEdit& edit) : QObject(&edit), edit_(edit) {
    edit_.setCursorWidth(0);
    edit_.installEventFilter(this);
    connect(&edit_, &QPlainTextEdit::cursorPositionChanged, this, [this] { restartBlink(); });
    connect(&edit_, &QPlainTextEdit::textChanged, this, [this] { restartBlink(); });
}

bool CaptureFieldCaret::isShownNow() const {
    // lit_ is only the blink phase; the other conditions are read afresh at each paint.
    return lit_ && edit_.hasFocus() && !edit_.textCursor().hasSelection() && !edit_.isReadOnly();
}

void CaptureFieldCaret::paint(QPainter& painter) const {
    if (!isShownNow()) return;
    const QRect line = edit_.cursorRect();
    painter.fillRect(QRect(line.left(), line.top(), width, line.height()), roleColor(ColorRole::accent, edit_));
}

bool CaptureFieldCaret::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &edit_) {
        if (event->type() == QEvent::FocusIn) restartBlink();
        if (event->type() == QEvent::FocusOut) stopBlink();
    }
    return QObject::eventFilter(watched, event);
}

void CaptureFieldCaret::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId()) return QObject::timerEvent(event);
    lit_ = !lit_;
    edit_.viewport()->update();
}

void CaptureFieldCaret::restartBlink() {
    lit_ = true;
    // A flash time of 0 or less means a steady caret.
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0 && edit_.hasFocus()) {
        // Half the flash time goes to each phase: 1000 ms toggles lit_ every 500 ms.
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
    edit_.viewport()->update();
}

void CaptureFieldCaret::stopBlink() {
    blink_.stop();
    lit_ = true;
    edit_.viewport()->update();
}

}  // namespace vevu
