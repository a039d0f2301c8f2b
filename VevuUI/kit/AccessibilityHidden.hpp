// Decorations (a glyph before a title, a mark beside a name) are hidden from
// assistive technology and the row that holds them carries the label. Prefer
// painting a decoration inside its row; when it is a widget of its own, mark
// it here, before it is first shown: its accessible interface then reports
// the invisible state.
#pragma once

class QWidget;

namespace vevu {

void hideFromAccessibility(QWidget& decoration, bool hidden = true);

[[nodiscard]] bool isHiddenFromAccessibility(const QWidget& widget);

}  // namespace vevu
