/*
 * Filters a page's list of controls in place, then steps the focus along it by one, never wrapping
 * round.
 */
#include "Vevu/screens/common/TabOrder.hpp"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace vevu {

void keepTabStopsReachable(std::vector<QWidget*>& order) {
    std::erase_if(order, [](const QWidget* widget) {
        // The focus policy is a set of flags: StrongFocus contains TabFocus and stays, ClickFocus
        // does not and is dropped.
        return !widget->isVisible() || !widget->isEnabled() || (widget->focusPolicy() & Qt::TabFocus) == 0;
    });
}

bool moveFocusAlong(const std::vector<QWidget*>& order, bool next) {
    const auto at = std::find(order.begin(), order.end(), QApplication::focusWidget());
    if (at == order.end()) return false;
    if (next && std::next(at) != order.end()) {
        (*std::next(at))->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (!next && at != order.begin()) {
        (*std::prev(at))->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    // In a list A, B, C, Tab on C or Backtab on A ends here.
    return false;
}

}  // namespace vevu
