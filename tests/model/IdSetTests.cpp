// Ids as sets and map keys: one row under canonical equivalence, whichever
// normal form an id arrives in; and sums that stop at the ends of the range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/NumberConversion.hpp"

namespace vevu {
namespace {

TEST(IdSet, CanonicallyEquivalentIdsAreOneId) {
    IdSet ids;
    EXPECT_TRUE(ids.add("note-caf\u00e9"));
    EXPECT_FALSE(ids.add("note-cafe\u0301"));
    EXPECT_TRUE(ids.contains("note-cafe\u0301"));
    EXPECT_TRUE(ids.add("note-1"));
    EXPECT_FALSE(ids.contains("note-10"));
    EXPECT_FALSE(ids.contains("Note-1"));  // letter case is not equivalence
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_TRUE(ids.keys().contains("note-caf\u00e9")) << "held in composed form";
}

TEST(IdSet, MapsLookUpAnyNormalForm) {
    IdMap<int> counts;
    ++entryForId(counts, "\u212B-brain");  // the Ångström sign composes to Å
    ++entryForId(counts, "A\u030A-brain");
    ++entryForId(counts, "brain-inbox");
    ASSERT_NE(findId(counts, "\u00C5-brain"), nullptr);
    EXPECT_EQ(*findId(counts, "\u00C5-brain"), 2);
    EXPECT_EQ(*findId(counts, "brain-inbox"), 1);
    EXPECT_EQ(findId(counts, "brain-other"), nullptr);
    EXPECT_EQ(counts.size(), 2u);
}

TEST(SaturatingAdd, StopsAtTheEndsOfTheRange) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t a, b, sum;
    };
    const Case cases[] = {{2, 3, 5},          {kMax, 1, kMax},  {kMax, kMax, kMax}, {kMin, -1, kMin},
                          {kMin, kMin, kMin}, {kMax, kMin, -1}, {-7, 3, -4},        {kMax - 1, 1, kMax}};
    for (const Case& c : cases) EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace vevu
