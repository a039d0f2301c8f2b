#include "forms/GrowingTextEdit.hpp"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace vevu {

GrowingTextEdit::GrowingTextEdit(int minimumLines, int maximumLines, QWidget* parent)
    : QPlainTextEdit(parent), minimumLines_(minimumLines), maximumLines_(std::max(minimumLines, maximumLines)) {
    setTabChangesFocus(true);
    // Lines wrap at the field's width; only more than the most lines scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { fitHeight(); });
    fitHeight();
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void GrowingTextEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitHeight();
}

void GrowingTextEdit::fitHeight() {
    // The plain-text layout measures the document in shown lines.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
        if (lines > maximumLines_) break;
    }
    shownLines_ = std::clamp(lines, minimumLines_, maximumLines_);
    // The plain-text view scrolls by lines and would offer a scroll bar for
    // its last line even when everything fits.
    setVerticalScrollBarPolicy(lines > maximumLines_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const qreal lineHeight = fontMetrics().lineSpacing();
    const QMargins margins = contentsMargins();
    const qreal textHeight = std::ceil(lineHeight * shownLines_ + 2 * document()->documentMargin());
    const int height = static_cast<int>(std::min(textHeight, qreal{QWIDGETSIZE_MAX / 2})) + margins.top() +
                       margins.bottom() + 2 * frameWidth();
    if (this->height() != height) setFixedHeight(height);
}

}  // namespace vevu
