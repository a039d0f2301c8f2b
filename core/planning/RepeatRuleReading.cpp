// Reading a stored repeat rule. Every member is read leniently: a member of
// the wrong type falls back to its default instead of failing the rule.
#include <algorithm>
#include <cmath>
#include <utility>

#include "planning/RepeatRule.hpp"

namespace vevu {
namespace {

// The member when it is a JSON number (a quoted number is not one).
std::optional<double> numberAt(const JSONObject& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (!value || !value->isNumber()) return std::nullopt;
    return value->numberValue();
}

std::optional<double> anchorIn(const JSONObject& object) {
    const std::optional<double> anchor = numberAt(object, "anchorAt");
    if (!anchor || !std::isfinite(*anchor) || *anchor == 0) return std::nullopt;
    return anchor;
}

// A count rounds half up and is clamped while still a double, so 1e300 reads
// as the largest count and never reaches an integer conversion out of range.
int countAt(const JSONObject& object, std::string_view key, int most) {
    const std::optional<double> number = numberAt(object, key);
    if (!number || !std::isfinite(*number)) return 1;
    const double rounded = std::clamp(std::floor(*number + 0.5), 1.0, static_cast<double>(most));
    return static_cast<int>(rounded);
}

RepeatRule::Unit unitIn(const JSONObject& object) {
    const std::string* raw = object.findString("unit");
    return raw ? repeatUnitFromRawValue(*raw).value_or(RepeatRule::Unit::day) : RepeatRule::Unit::day;
}

RepeatRule::Period periodIn(const JSONObject& object) {
    const std::string* raw = object.findString("period");
    return raw && *raw == "month" ? RepeatRule::Period::month : RepeatRule::Period::week;
}

// Whole numbers from 0 to 6, each once, ascending; anything else in the list
// is skipped. Checked as doubles, so no element reaches a conversion out of
// range.
std::vector<int> daysIn(const JSONObject& object) {
    std::vector<int> days;
    const JSONValue* member = object.find("days");
    const JSONArray* list = member ? member->arrayValue() : nullptr;
    if (!list) return days;
    for (const JSONValue& element : *list) {
        if (!element.isNumber()) continue;
        const double day = *element.numberValue();
        if (day == std::round(day) && day >= 0 && day <= 6) days.push_back(static_cast<int>(day));
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

RepeatRule::Kind kindIn(const JSONObject& object) {
    const std::string* name = object.findString("kind");
    if (!name) return RepeatRule::Unknown{};
    if (*name == "none") return RepeatRule::None{};
    if (*name == "daily") return RepeatRule::Daily{};
    if (*name == "weekly") return RepeatRule::Weekly{};
    if (*name == "monthly") return RepeatRule::Monthly{};
    if (*name == "weekdays") {
        std::vector<int> days = daysIn(object);
        if (days.empty()) days.assign(RepeatRule::workdays.begin(), RepeatRule::workdays.end());
        return RepeatRule::Weekdays{std::move(days)};
    }
    if (*name == "interval")
        return RepeatRule::Interval{countAt(object, "every", RepeatRule::kMaxEvery), unitIn(object)};
    if (*name == "times") return RepeatRule::Times{countAt(object, "count", RepeatRule::kMaxCount), periodIn(object)};
    if (*name == "custom") {
        const RepeatRule::Unit unit = unitIn(object);
        std::vector<int> days = daysIn(object);
        if (days.empty() && unit == RepeatRule::Unit::week) days = {1};
        return RepeatRule::Custom{countAt(object, "every", RepeatRule::kMaxEvery), unit, std::move(days)};
    }
    return RepeatRule::Unknown{*name};
}

}  // namespace

RepeatRule::RepeatRule(JSONValue raw) : raw_(std::move(raw)), kind_(Unknown{}) {
    const JSONObject* object = raw_.objectValue();
    if (!object || object->empty()) return;
    anchorAt_ = anchorIn(*object);
    kind_ = kindIn(*object);
}

RepeatRule::RepeatRule(const Kind& kind, std::optional<double> anchorAt) : RepeatRule(json(kind, anchorAt)) {}

RepeatRule RepeatRule::parse(JSONValue raw) { return RepeatRule(std::move(raw)); }

RepeatRule RepeatRule::legacy(TodoRecurrence recurrence) { return RepeatRule(legacyJSON(recurrence)); }

RepeatRule RepeatRule::of(const Todo& todo) {
    if (todo.repeatRule && !todo.repeatRule->isNull()) return RepeatRule(*todo.repeatRule);
    return legacy(todo.recurrence);
}

bool operator==(const RepeatRule& a, const RepeatRule& b) {
    return a.raw_ == b.raw_ && a.kind_ == b.kind_ && a.anchorAt_ == b.anchorAt_;
}

}  // namespace vevu
