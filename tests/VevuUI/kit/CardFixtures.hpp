// What the card tests share: a moment pinned at Tuesday 2025-12-16, 12:00 in
// New York, and tags made from an id, a name and a parent.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "kit/CardClock.hpp"
#include "model/Tag.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu::fixtures {

inline const double kCardNow = localMs(2025, 12, 16, 12, 0, -5);
inline constexpr double kCardHour = 3'600'000;

inline CardMoment pinnedMoment() { return {kCardNow, newYork()}; }

inline CardClock pinnedClock() {
    return [] { return pinnedMoment(); };
}

inline Tag tagOf(const std::string& id, const std::string& name, std::optional<std::string> parentId = std::nullopt) {
    Tag tag;
    tag.id = id;
    tag.name = name;
    tag.parentId = std::move(parentId);
    return tag;
}

}  // namespace vevu::fixtures
