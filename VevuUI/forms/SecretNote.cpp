/*
 * Puts one secret's symbol and colour beside a text; setKind swaps both together and leaves the
 * text as it is.
 */
#include "forms/SecretNote.hpp"

namespace vevu {

SecretNote::SecretNote(SecretKind kind, const QString& text, QWidget* parent)
    : IconLabel(symbol(kind), text, TextStyle::footnote, parent), kind_(kind) {
    setIcon(symbol(kind), color(kind));
    setTextColor(ColorRole::secondary);
}

void SecretNote::setKind(SecretKind kind) {
    kind_ = kind;
    setIcon(symbol(kind), color(kind));
}

}  // namespace vevu
