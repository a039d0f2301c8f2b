#include "Vevu/composer/CaptureField.hpp"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

#include "Vevu/composer/CaptureFieldAttachables.hpp"
#include "Vevu/composer/CaptureFieldCaret.hpp"
#include "kit/CallSoon.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {
namespace {

// An offset from outside held within the text: below 0 is its start, past
// its UTF-16 length its end.
int clampedOffset(std::int64_t offset, const QString& text) {
    return static_cast<int>(std::clamp<std::int64_t>(offset, 0, text.size()));
}

// The document's text with its block and line separators as line feeds.
// Qt's plain-text reading would also turn no-break spaces into spaces, and
// the user's draft would lose them with the next keystroke.
QString textOf(const QTextDocument& document) {
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace

CaptureField::CaptureField(QWidget* parent) : QPlainTextEdit(parent), caret_(new CaptureFieldCaret(*this)) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    document()->setDocumentMargin(0);
    setViewportMargins(0, verticalInset, 0, verticalInset);
    setFont(textStyleFont(TextStyle::body, font()));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(true);
    setTabChangesFocus(false);
    setAcceptDrops(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { reportUserChange(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { reportUserChange(); });
}

std::int64_t CaptureField::caretOffset() const { return textCursor().selectionStart(); }

QString CaptureField::text() const { return textOf(*document()); }

void CaptureField::apply(Values values) {
    parent_ = std::move(values);
    if (accessibleName() != parent_.label) setAccessibleName(parent_.label);
    if (text() != parent_.text) {
        applyText();
    } else {
        applyCaret();
    }
    answerFocus();
}

void CaptureField::applyText() {
    if (composing_) {
        // The owner's text replaces an unfinished composition too.
        composing_ = false;
        QGuiApplication::inputMethod()->reset();
    }
    applying_ = true;
    setPlainText(parent_.text);
    knownText_ = parent_.text;
    placeCaret(parent_.cursor);
    applying_ = false;
}

void CaptureField::applyCaret() {
    const QTextCursor current = textCursor();
    // A selection of the user's stays while the text is unchanged.
    if (current.hasSelection() || current.position() == parent_.cursor) return;
    applying_ = true;
    placeCaret(parent_.cursor);
    applying_ = false;
}

void CaptureField::placeCaret(std::int64_t cursor) {
    QTextCursor caret(document());
    caret.setPosition(clampedOffset(cursor, text()));
    setTextCursor(caret);
    knownCaret_ = caretOffset();
}

void CaptureField::answerFocus() {
    if (!didFocus_) {
        didFocus_ = true;
        focusRequest_ = parent_.focusRequest;
        if (parent_.focusOnAppear) callSoon(*this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (parent_.focusRequest == focusRequest_) return;
    focusRequest_ = parent_.focusRequest;
    callSoon(*this, [this] {
        if (window()->isActiveWindow()) setFocus(Qt::OtherFocusReason);
    });
}

void CaptureField::reportUserChange() {
    if (applying_ || composing_) return;
    const QString shown = text();
    const std::int64_t caret = caretOffset();
    if (shown != knownText_) {
        knownText_ = shown;
        knownCaret_ = caret;
        if (const auto report = parent_.onTextChange) report(shown, caret);
        return;
    }
    if (caret == knownCaret_) return;
    knownCaret_ = caret;
    if (const auto report = parent_.onCursorChange) report(caret);
}

CaptureKeyCommand CaptureField::commandFor(const QKeyEvent& event) const {
    if (composing_) return CaptureKeyCommand::typing;
    return captureKeyCommand({parent_.menuConsumesEnter, parent_.returnVevus}, event.key(), event.modifiers());
}

bool CaptureField::runKeyCommand(CaptureKeyCommand command) {
    switch (command) {
        case CaptureKeyCommand::typing: return false;
        case CaptureKeyCommand::mentionUp:
            if (const auto move = parent_.onMoveMention) move(-1);
            return true;
        case CaptureKeyCommand::mentionDown:
            if (const auto move = parent_.onMoveMention) move(+1);
            return true;
        case CaptureKeyCommand::pickMention:
            if (const auto pick = parent_.onPickMention) pick();
            return true;
        case CaptureKeyCommand::submit:
            if (const auto submit = parent_.onVevu) submit();
            return true;
    }
    return false;
}

bool CaptureField::event(QEvent* event) {
    // The keys the field takes win over the window's shortcuts on the same
    // keys (a Ctrl+Return in a menu), as typing does.
    if (event->type() == QEvent::ShortcutOverride &&
        commandFor(static_cast<const QKeyEvent&>(*event)) != CaptureKeyCommand::typing) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void CaptureField::keyPressEvent(QKeyEvent* event) {
    if (runKeyCommand(commandFor(*event))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CaptureField::inputMethodEvent(QInputMethodEvent* event) {
    // While a composition is shown its text is not the field's yet: the
    // edits the view makes meanwhile are reported once, when it commits.
    const bool composingAfter = !event->preeditString().isEmpty();
    composing_ = true;
    QPlainTextEdit::inputMethodEvent(event);
    composing_ = composingAfter;
    reportUserChange();
}

bool CaptureField::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && (QPlainTextEdit::canInsertFromMimeData(source) || hasAttachableContent(*source));
}

void CaptureField::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr) return;
    if (const auto paste = parent_.onPaste; paste && paste(*source)) return;
    QPlainTextEdit::insertFromMimeData(source);
}

// Drags: only attachable content is taken; Qt's own text drag handling is
// never consulted, so a dragged text snippet is refused.
void CaptureField::dragEnterEvent(QDragEnterEvent* event) {
    if (!hasAttachableContent(*event->mimeData())) {
        event->ignore();
        return;
    }
    if (const auto drag = parent_.onDrag) drag(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CaptureField::dragMoveEvent(QDragMoveEvent* event) {
    if (!hasAttachableContent(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CaptureField::dragLeaveEvent(QDragLeaveEvent* event) {
    if (const auto drag = parent_.onDrag) drag(false);
    event->accept();
}

void CaptureField::dropEvent(QDropEvent* event) {
    if (const auto drag = parent_.onDrag) drag(false);
    const QMimeData& dropped = *event->mimeData();
    const auto drop = parent_.onDrop;
    if (!hasAttachableContent(dropped) || !drop || !drop(dropped)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CaptureField::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    caret_->paint(painter);
}

}  // namespace vevu
