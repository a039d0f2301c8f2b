// Writing a repeat rule: always a fresh object, so members of an earlier
// stored rule that this form does not name are dropped.
#include <cmath>
#include <type_traits>

#include "planning/RepeatRule.hpp"

namespace vevu {
namespace {

JSONValue dayNumbers(const std::vector<int>& days) {
    JSONArray list;
    list.reserve(days.size());
    for (int day : days) list.emplace_back(day);
    return JSONValue(std::move(list));
}

JSONValue workdayNumbers() {
    return dayNumbers(std::vector<int>(RepeatRule::workdays.begin(), RepeatRule::workdays.end()));
}

// Builds the members that belong to the kind alone; json() adds the anchor afterwards. The names
// and defaults have to match kindIn, because a rule built from a kind is read back from this
// object.
JSONObject objectFor(const RepeatRule::Kind& kind) {
    return std::visit(
        [](const auto& k) -> JSONObject {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, RepeatRule::None>) {
                return {{"kind", "none"}};
            } else if constexpr (std::is_same_v<K, RepeatRule::Daily>) {
                return {{"kind", "daily"}};
            } else if constexpr (std::is_same_v<K, RepeatRule::Weekly>) {
                return {{"kind", "weekly"}};
            } else if constexpr (std::is_same_v<K, RepeatRule::Monthly>) {
                return {{"kind", "monthly"}};
            } else if constexpr (std::is_same_v<K, RepeatRule::Weekdays>) {
                // An empty list would make a rule with no day to fall on. kindIn fills in the
                // workdays too, so the raw JSON and the kind read from it agree.
                return {{"kind", "weekdays"}, {"days", k.days.empty() ? workdayNumbers() : dayNumbers(k.days)}};
            } else if constexpr (std::is_same_v<K, RepeatRule::Interval>) {
                return {{"kind", "interval"}, {"every", k.every}, {"unit", rawValue(k.unit)}};
            } else if constexpr (std::is_same_v<K, RepeatRule::Times>) {
                return {{"kind", "times"}, {"count", k.count}, {"period", rawValue(k.period)}};
            } else if constexpr (std::is_same_v<K, RepeatRule::Custom>) {
                // The same default as in kindIn: a weekly custom rule without days falls on
                // Monday. By day or month, the empty list is written as it is, since those units
                // do not use it.
                const bool defaultDay = k.days.empty() && k.unit == RepeatRule::Unit::week;
                return {{"kind", "custom"},
                        {"every", k.every},
                        {"unit", rawValue(k.unit)},
                        {"days", defaultDay ? dayNumbers({1}) : dayNumbers(k.days)}};
            } else {
                static_assert(std::is_same_v<K, RepeatRule::Unknown>);
                // A named unknown kind keeps its name and reads back as unknown. One without a
                // name is written as "none" and so reads back as `None`.
                return {{"kind", k.kind.value_or("none")}};
            }
        },
        kind);
}

}  // namespace

JSONValue RepeatRule::json(const Kind& kind, std::optional<double> anchorAt) {
    JSONObject object = objectFor(kind);
    // Mirrors anchorIn, which takes 0 and values that are not finite as no anchor. Writing one
    // would leave a member in the raw JSON that the reader ignores.
    const bool anchored = anchorAt && std::isfinite(*anchorAt) && *anchorAt != 0;
    if (anchored && !std::holds_alternative<None>(kind)) object.append("anchorAt", *anchorAt);
    return JSONValue(std::move(object));
}

// The old enum holds no anchor, so none is written, and nextDue goes on to the anchor it is handed
// or to the due time.
JSONValue RepeatRule::legacyJSON(TodoRecurrence recurrence) {
    switch (recurrence) {
        case TodoRecurrence::none: return json(None{}, std::nullopt);
        case TodoRecurrence::daily: return json(Daily{}, std::nullopt);
        case TodoRecurrence::weekly: return json(Weekly{}, std::nullopt);
        case TodoRecurrence::monthly: return json(Monthly{}, std::nullopt);
        // Keep this in step with customFrom, which gives the same rule when the editor turns a
        // simple kind into a custom one.
        case TodoRecurrence::custom: return json(Custom{2, Unit::week, {1, 4}}, std::nullopt);
    }
    // Reached only by a value outside the enum, which counts as not repeating.
    return json(None{}, std::nullopt);
}

}  // namespace vevu
