#include "Vevu/shell/sidebar/SectionCounts.hpp"

#include <algorithm>
#include <cmath>

#include "Vevu/model/AppModel.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/StreamFeed.hpp"
#include "planning/TodoList.hpp"

namespace vevu {
namespace {

[[nodiscard]] std::size_t dueToday(const std::vector<Todo>& open, double now, const time::Calendar& calendar) {
    std::size_t count = 0;
    for (const TodoGroupRows& group : TodoList::grouped(open, now, calendar)) {
        if (group.group == TodoGroup::overdue || group.group == TodoGroup::today) count += group.todos.size();
    }
    return count;
}

[[nodiscard]] std::size_t awaitsToCheck(const AppModel& model, double now, const time::Calendar& calendar) {
    const auto& events = model.calendarEvents.get();
    const auto active = Awaits::sortActive(model.awaits());
    // An await counts when it has a reason to be checked now, whichever reason that is.
    return static_cast<std::size_t>(std::ranges::count_if(
        active, [&](const Todo& await) { return Awaits::checkOnReason(await, events, now, calendar).has_value(); }));
}

}  // namespace

SectionCounts sectionCounts(const AppModel& model, double nowMs, const time::Calendar& calendar) {
    const TodoLists lists = TodoList::lists(model.todos.get(), model.notes.get());
    // 1234.7 becomes 1234; a time that is not finite goes on as it is.
    const double wholeMs = std::isfinite(nowMs) ? std::trunc(nowMs) : nowMs;
    return SectionCounts{
        .today = dueToday(lists.open, nowMs, calendar),
        .todos = lists.open.size() + lists.proposed.size(),
        .stream = StreamFeed::streamTotal(model.notes.get(), model.sharedBrains.get()),
        .awaits = awaitsToCheck(model, wholeMs, calendar),
    };
}

}  // namespace vevu
