#include "planning/TodoGroup.hpp"

#include "model/NameTable.hpp"

namespace vevu {
namespace {

constexpr auto kTitles = nameTable<TodoGroup>({
    {TodoGroup::overdue, "Overdue"},
    {TodoGroup::today, "Today"},
    {TodoGroup::upcoming, "Upcoming"},
    {TodoGroup::undated, "No date"},
});

}  // namespace

std::string_view rawValue(TodoGroup group) noexcept { return kTitles.name(group).value_or("No date"); }

std::optional<TodoGroup> todoGroupFromRawValue(std::string_view raw) noexcept { return kTitles.value(raw); }

}  // namespace vevu
