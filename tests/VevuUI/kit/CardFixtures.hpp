// What the card tests share: a moment pinned at Tuesday 2025-12-16, 12:00 in
// New York, and tags made from an id and a name.
#pragma once

#include <string>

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

inline Tag tagOf(const std::string& id, const std::string& name) {
    Tag tag;
    tag.id = id;
    tag.name = name;
    return tag;
}

}  // namespace vevu::fixtures
