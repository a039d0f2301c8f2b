#include "Vevu/screens/todos/editor/TodoSectionRules.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "planning/RepeatRule.hpp"
#include "platform/text/Collation.hpp"
#include "platform/time/RelativeDate.hpp"

namespace vevu::TodoSectionRules {

// The checks run in this order so that an empty value is never read and the range check sees
// finite numbers only.
bool usableTime(std::optional<double> ms) { return ms && std::isfinite(*ms) && time::inSupportedRange(*ms); }

// With now at 5000.4, a usable due of 9000.8 gives 9000, while a due of 5000 is not later and
// gives 5000 + 3600000 = 3605000, as does a missing due.
double reminderWhenTurnedOn(const Todo& todo, double now) {
    const double wholeNow = std::trunc(now);
    if (usableTime(todo.dueAt) && *todo.dueAt > wholeNow) return std::trunc(*todo.dueAt);
    return wholeNow + hourMs;
}

std::optional<std::string> reminderFooter(std::optional<double> reminder, double now, const time::Calendar& calendar) {
    if (!reminder) return std::nullopt;
    // Not a number is never later than now: it reads as passed.
    if (!(*reminder > now)) return std::string(passedFooter);
    const std::string relative = time::relativeDate(*reminder, now, time::RelativeUnits::wide, calendar);
    if (relative.empty()) return std::string(remindsWithoutDate);
    return remindsPrefix + relative + ".";
}

// A rule without a label reads "Custom, edit on the web".
std::string readOnlyRepeat(const Todo& todo, const std::optional<std::string>& weekStart) {
    const std::optional<std::string> label = RepeatRule::of(todo).label(weekStart);
    return label.value_or("Custom") + ", edit on the web";
}

std::vector<Tag> tagsOf(const Todo& todo, const std::vector<Tag>& catalog) {
    if (!todo.tagIds || todo.tagIds->empty()) return {};
    std::unordered_map<std::string_view, const Tag*> byId;
    byId.reserve(catalog.size());
    for (const Tag& tag : catalog) byId.try_emplace(tag.id, &tag);  // the first of an id wins
    std::vector<Tag> shown;
    for (const std::string& id : *todo.tagIds) {
        const auto found = byId.find(id);
        if (found != byId.end()) shown.push_back(*found->second);
    }
    return shown;
}

namespace {

// The ids the todo carries, as views into the todo.
std::unordered_set<std::string_view> carriedIds(const Todo& todo) {
    if (!todo.tagIds) return {};
    return std::unordered_set<std::string_view>(todo.tagIds->begin(), todo.tagIds->end());
}

}  // namespace

// Sorts keys paired with pointers, so whole tags are copied only once the order is settled. The
// sort is stable: names with equal keys, such as "Home" and "home", keep their catalog order.
std::vector<Tag> tagsToOffer(const Todo& todo, const std::vector<Tag>& catalog, const std::string& locale) {
    const std::unordered_set<std::string_view> skip = carriedIds(todo);
    // One collation key per tag rather than a collation per comparison:
    // catalogs run to thousands of tags.
    std::vector<std::pair<std::string, const Tag*>> keyed;
    keyed.reserve(catalog.size());
    for (const Tag& tag : catalog) {
        if (skip.contains(tag.id)) continue;
        keyed.emplace_back(text::collationKey(tag.name, text::CollationStrength::secondary, locale), &tag);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& first, const auto& second) { return first.first < second.first; });
    std::vector<Tag> offered;
    offered.reserve(keyed.size());
    for (const auto& [key, tag] : keyed) offered.push_back(*tag);
    return offered;
}

bool hasTagToOffer(const Todo& todo, const std::vector<Tag>& catalog) {
    const std::unordered_set<std::string_view> skip = carriedIds(todo);
    return std::any_of(catalog.begin(), catalog.end(), [&](const Tag& tag) { return !skip.contains(tag.id); });
}

std::vector<std::string> tagIdsWithout(const Todo& todo, const std::string& tagId) {
    std::vector<std::string> ids = todo.tagIds.value_or(std::vector<std::string>{});
    std::erase(ids, tagId);
    return ids;
}

std::vector<std::string> tagIdsWith(const Todo& todo, const std::string& tagId) {
    std::vector<std::string> ids = todo.tagIds.value_or(std::vector<std::string>{});
    ids.push_back(tagId);
    return ids;
}

}  // namespace vevu::TodoSectionRules
