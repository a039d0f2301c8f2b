#include "Vevu/composer/ThoughtDetailText.hpp"

#include <QEvent>
#include <QPalette>

#include "kit/Colors.hpp"

namespace vevu {

ThoughtDetailText::ThoughtDetailText(TextStyle style, std::optional<QFont::Weight> weight, ColorRole color,
                                     QWidget* parent)
    : QLabel(parent), style_(style), weight_(weight), color_(color) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
    followFont();
    followColor();
}

void ThoughtDetailText::setShownText(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    // The label takes the focus for keyboard selection while it has text,
    // so it is named by it.
    setAccessibleName(text);
    setFocusPolicy(text.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
}

void ThoughtDetailText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange) followFont();
    if (event->type() == QEvent::PaletteChange) followColor();
}

void ThoughtDetailText::followFont() {
    QFont font = textStyleFont(style_, QFont());
    if (weight_) font.setWeight(*weight_);
    setFont(font);
}

void ThoughtDetailText::followColor() {
    // The role resolves in the appearance of the palette the label inherits;
    // setting the same colour again changes nothing, which ends the round.
    const QColor ink = roleColor(color_, *this);
    if (palette().color(QPalette::WindowText) == ink) return;
    QPalette shown = palette();
    shown.setColor(QPalette::WindowText, ink);
    shown.setColor(QPalette::Text, ink);
    setPalette(shown);
}

}  // namespace vevu
