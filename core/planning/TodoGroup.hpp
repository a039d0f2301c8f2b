// The groups of a todo list, in the order they are shown.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vevu {

enum class TodoGroup { overdue, today, upcoming, undated };

inline constexpr std::array<TodoGroup, 4> allTodoGroups{TodoGroup::overdue, TodoGroup::today, TodoGroup::upcoming,
                                                        TodoGroup::undated};

// "Overdue", "Today", "Upcoming", "No date": the raw value is the title.
[[nodiscard]] std::string_view rawValue(TodoGroup group) noexcept;
[[nodiscard]] inline std::string_view title(TodoGroup group) noexcept { return rawValue(group); }
// Exactly one of the four titles; none for any other text.
[[nodiscard]] std::optional<TodoGroup> todoGroupFromRawValue(std::string_view raw) noexcept;

}  // namespace vevu
