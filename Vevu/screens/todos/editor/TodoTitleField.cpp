/*
 * Keeps the field as tall as its wrapped text and reports what the user does through two
 * callbacks. Text, width and font changes all lead to fitHeight, which counts the laid-out lines
 * and fixes the height that the size hints then return. Text set in code raises the same signal as
 * typing, so setting_ tells the two apart. Return and pasted text are caught before the base class
 * can add a line break.
 */
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>
#include <utility>

#include "kit/TextStyles.hpp"

namespace vevu {

namespace {

QString oneLine(QString text) {
    // The pair goes first so that a Windows line end becomes one space; replaced character by
    // character it would leave two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineEnd : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029), QChar(0x0085)}) {
        text.replace(lineEnd, QChar(u' '));
    }
    return text;
}

}  // namespace

TodoTitleField::TodoTitleField(Actions actions, QWidget* parent)
    : QPlainTextEdit(parent), actions_(std::move(actions)) {
    setFrameShape(QFrame::NoFrame);
    setPlaceholderText(QStringLiteral("Something to do…"));
    setAccessibleName(QStringLiteral("Todo title"));
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(textStyleFont(TextStyle::title3, font()));
    QFont semibold = font();
    semibold.setWeight(QFont::DemiBold);
    setFont(semibold);
    document()->setDocumentMargin(2);
    viewport()->setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!setting_ && actions_.edited) actions_.edited(toPlainText());
    });
    fitHeight();
}

void TodoTitleField::setTitle(const QString& text) {
    // Setting the text anew would move the caret and clear the undo history, even when the caller
    // only passes back what was just typed.
    if (toPlainText() == text) return;
    // setPlainText emits textChanged before it returns, so the flag must be up around it. The
    // height is still fitted then; only the edited callback is skipped.
    setting_ = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    setting_ = false;
}

void TodoTitleField::setStruckThrough(bool struck) {
    QFont shown = font();
    if (shown.strikeOut() == struck) return;
    shown.setStrikeOut(struck);
    setFont(shown);
    fitHeight();
}

bool TodoTitleField::struckThrough() const { return font().strikeOut(); }

void TodoTitleField::keyPressEvent(QKeyEvent* event) {
    // Only the key is compared, so Shift+Return submits too, and the key is swallowed even without
    // a callback.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (actions_.submitted) actions_.submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TodoTitleField::insertFromMimeData(const QMimeData* source) {
    // Dropped text arrives here as well as pasted text; content without text is ignored.
    if (source == nullptr || !source->hasText()) return;
    insertPlainText(oneLine(source->text()));
}

void TodoTitleField::resizeEvent(QResizeEvent* event) {
    // The base class goes first because it wraps the text to the new width, which decides the line
    // count read next.
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void TodoTitleField::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitHeight();
}

QSize TodoTitleField::sizeHint() const { return {QPlainTextEdit::sizeHint().width(), height()}; }

QSize TodoTitleField::minimumSizeHint() const { return {fontMetrics().averageCharWidth() * 8, height()}; }

void TodoTitleField::fitHeight() {
    // A plain text layout counts its height in lines.
    int lines = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        // A block not yet laid out can report zero lines, but it still takes up one.
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
    }
    const int lineHeight = fontMetrics().lineSpacing();
    const int margins = static_cast<int>(std::ceil(2 * document()->documentMargin())) + contentsMargins().top() +
                        contentsMargins().bottom();
    // Two lines of 24 pixels with a document margin of 2 and no contents margins give 2 * 24 + 4 =
    // 52.
    const int wanted = std::max(1, lines) * lineHeight + margins;
    // Fixing the height causes a resize event that calls this method again; the comparison ends
    // that loop.
    if (height() != wanted) {
        setFixedHeight(wanted);
        updateGeometry();
    }
}

}  // namespace vevu
