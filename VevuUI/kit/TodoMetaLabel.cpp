/*
 * Gives SymbolLabel the fixed style, colour and vertical margins of a card fact.
 */
#include "kit/TodoMetaLabel.hpp"

namespace vevu {

TodoMetaLabel::TodoMetaLabel(const QString& text, const QString& symbol, QWidget* parent)
    : SymbolLabel(text, symbol, TextStyle::footnote, ColorRole::secondary, parent) {
    setContentsMargins(0, verticalPadding, 0, verticalPadding);
}

}  // namespace vevu
