/*
 * Sets a label up for copying and keeps its monospaced font derived from the application font.
 */
#include "forms/SelectableText.hpp"

#include <QEvent>

#include "kit/TextStyles.hpp"

namespace vevu {

SelectableText::SelectableText(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    followFont();
}

void SelectableText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // Reacts to the application's font alone: followFont calls setFont, which itself raises
    // FontChange on this label.
    if (event->type() == QEvent::ApplicationFontChange) followFont();
}

void SelectableText::followFont() {
    // A default font is the application font.
    setFont(monospacedFont(TextStyle::footnote, QFont()));
}

}  // namespace vevu
