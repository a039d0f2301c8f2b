// A page's own Tab order: the page lists its controls in reading order and
// Tab walks that list, without rechaining Qt's focus list each time rows
// come and go.
//
//     bool MyPage::focusNextPrevChild(bool next) {
//         return moveFocusAlong(focusOrder(), next) || QWidget::focusNextPrevChild(next);
//     }
#pragma once

#include <vector>

class QWidget;

namespace vevu {

// Leaves out the widgets Tab cannot stop at now: hidden, disabled, or not
// taking focus from Tab.
void keepTabStopsReachable(std::vector<QWidget*>& order);

// Moves the focus from the focused widget to the next (or previous) one in
// `order`; false when the focused widget is not in it or is at its end,
// so that Qt's own order takes over.
[[nodiscard]] bool moveFocusAlong(const std::vector<QWidget*>& order, bool next);

}  // namespace vevu
