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

// The todo editor for a todo, the await's page for an await and the thought
// editor for a thought; a thought or linked todo they open shows in place.
[[nodiscard]] TodayPages defaultTodayPages(AppModel& model, TodoScreenParts parts);

}  // namespace vevu
