#include "Vevu/model/state/ListOrderings.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>

#include "platform/text/Collation.hpp"

namespace vevu {
namespace {

// Earlier times first; a time that is not a number goes last, so the order
// stays a strict weak one whatever a record holds.
bool earlierTime(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

}  // namespace

std::vector<SharedBrainContents> orderSharedBrains(std::vector<SharedBrainContents> brains) {
    // One collation key per name (the case-insensitive comparison's own
    // strength) instead of a collation per comparison.
    std::vector<std::string> keys;
    keys.reserve(brains.size());
    for (const auto& brain : brains) keys.push_back(text::collationKey(brain.name, text::CollationStrength::secondary));
    std::vector<std::size_t> order(brains.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<SharedBrainContents> sorted;
    sorted.reserve(brains.size());
    for (const std::size_t index : order) sorted.push_back(std::move(brains[index]));
    return sorted;
}

std::vector<LocalReminder> orderPlannedReminders(std::vector<LocalReminder> plan) {
    std::stable_sort(plan.begin(), plan.end(),
                     [](const LocalReminder& a, const LocalReminder& b) { return earlierTime(a.fireAt, b.fireAt); });
    return plan;
}

std::vector<Todo> orderLinkedTodos(std::vector<Todo> todos) {
    std::stable_sort(todos.begin(), todos.end(),
                     [](const Todo& a, const Todo& b) { return earlierTime(a.createdAt, b.createdAt); });
    return todos;
}

}  // namespace vevu
