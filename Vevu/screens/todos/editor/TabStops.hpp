// The widgets below a section that Tab stops at, in the order of the widget
// tree (a widget that passes its focus on is left for the one it passes it
// to). The editor leaves out those hidden or disabled at the time.
#pragma once

#include <QWidget>

#include <vector>

namespace vevu {

inline void addTabStops(const QWidget& root, std::vector<QWidget*>& order) {
    for (QWidget* child : root.findChildren<QWidget*>()) {
        if ((child->focusPolicy() & Qt::TabFocus) != 0 && child->focusProxy() == nullptr) order.push_back(child);
    }
}

}  // namespace vevu
