// What the panel's lower half shows with no thought to list: the tray
// symbol, "Nothing vevued yet" and how to start, at the top of the page.
#pragma once

class QWidget;

namespace vevu {

[[nodiscard]] QWidget* makeRecentEmptyState(QWidget* parent);

}  // namespace vevu
