// How the Today sheet makes the page for its item: the todo editor, the
// await's page or the thought editor, without a back action, whose requests
// to open another item go to `open` (the sheet then shows that item in
// place). The page is made as a child of `parent`.
#pragma once

#include <QWidget>

#include <functional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/today/TodayOpen.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"

namespace vevu {

using TodayOpenItem = std::function<void(const TodayOpen& item)>;
using TodayPages = std::function<QWidget*(const TodayOpen& item, TodayOpenItem open, QWidget* parent)>;

// The todo editor for a todo; for an await and a thought, until their pages
// join the sheet, a page that names the item.
[[nodiscard]] TodayPages defaultTodayPages(AppModel& model, TodoScreenParts parts);

}  // namespace vevu
