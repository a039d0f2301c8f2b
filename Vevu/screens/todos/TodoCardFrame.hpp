// The frame every todo card draws behind its content: the surface in a
// rounded rectangle with a faint border, or, for the todo open in the
// detail pane, an accent wash with a stronger accent border; the keyboard
// focus ring inside it.
#pragma once

class QWidget;

namespace vevu {

inline constexpr int todoCardPadding = 14;

void paintTodoCardFrame(QWidget& card, bool selected);

}  // namespace vevu
