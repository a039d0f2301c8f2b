// One small fact on a card: a symbol and a line of text in the footnote
// style and the secondary colour, with 4 points above and below ("repeat
// Every week", "checklist 2 of 5").
#pragma once

#include "kit/SymbolLabel.hpp"

namespace vevu {

class TodoMetaLabel : public SymbolLabel {
public:
    TodoMetaLabel(const QString& text, const QString& symbol, QWidget* parent = nullptr);

    static constexpr int verticalPadding = 4;
};

}  // namespace vevu
