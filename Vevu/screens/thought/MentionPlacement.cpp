/*
 * Works out the mention list's frame from the caret, the editor's size and the number of choices,
 * keeping no state.
 */
#include "Vevu/screens/thought/MentionPlacement.hpp"

#include <algorithm>

#include "Vevu/composer/MentionMenu.hpp"

namespace vevu {

double mentionMenuHeight(std::size_t choices) { return MentionMenu::heightFor(choices); }

MentionPlacement placeMentionMenu(QSizeF container, QRectF caret, std::size_t choices) {
    const double height = mentionMenuHeight(choices);
    const double width = std::max(0.0, std::min(container.width(), mentionMenuMaxWidth));
    const bool fitsBelow = caret.bottom() + mentionMenuCaretGap + height <= container.height();
    const bool fitsAbove = height <= caret.top() - mentionMenuCaretGap;
    const bool below = fitsBelow || !fitsAbove;
    // In a container 400 wide with the caret at 350, the list is 300 wide and 350 - 10 = 340 is
    // cut to 400 - 300 = 100.
    const double x =
        std::min(std::max(0.0, caret.left() - mentionMenuLeadIn), std::max(0.0, container.width() - width));
    const double y = below ? caret.bottom() + mentionMenuCaretGap : caret.top() - mentionMenuCaretGap - height;
    return {QRectF(x, y, width, height), below};
}

}  // namespace vevu
