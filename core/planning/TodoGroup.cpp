#include "planning/TodoGroup.hpp"

#include <utility>

namespace vevu {
namespace {

constexpr std::array<std::pair<TodoGroup, std::string_view>, 4> kTitles{{
    {TodoGroup::overdue, "Overdue"},
    {TodoGroup::today, "Today"},
    {TodoGroup::upcoming, "Upcoming"},
    {TodoGroup::undated, "No date"},
}};

}  // namespace

std::string_view rawValue(TodoGroup group) noexcept {
    for (const auto& [candidate, raw] : kTitles) {
        if (candidate == group) return raw;
    }
    return kTitles.back().second;
}

std::optional<TodoGroup> todoGroupFromRawValue(std::string_view raw) noexcept {
    for (const auto& [group, candidate] : kTitles) {
        if (candidate == raw) return group;
    }
    return std::nullopt;
}

}  // namespace vevu
