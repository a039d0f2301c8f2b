// Id sets compare ids by canonical equivalence, however the caller spelled
// them.
#include <gtest/gtest.h>

#include <string>

#include "model/IdLookup.hpp"

namespace {

using vevu::IdLookup;
using vevu::StringSet;
using vevu::UniqueIds;

const std::string kComposed = "att-caf\xC3\xA9";     // é as one character
const std::string kDecomposed = "att-cafe\xCC\x81";  // e and a combining accent

TEST(IdLookup, FindsEitherSpellingOfAnId) {
    // Each spelling takes a turn as the stored one, so the match is proved in both directions.
    for (const StringSet& ids : {StringSet{"att-1", kComposed}, StringSet{"att-1", kDecomposed}}) {
        const IdLookup lookup(ids);
        EXPECT_TRUE(lookup.contains(kComposed));
        EXPECT_TRUE(lookup.contains(kDecomposed));
        EXPECT_TRUE(lookup.contains("att-1"));
        EXPECT_FALSE(lookup.contains("att-2"));
        // The bare e is what remains of the decomposed form without its accent; it is a different
        // id, not a prefix match.
        EXPECT_FALSE(lookup.contains("att-cafe"));
    }
}

TEST(IdLookup, SeesIdsAddedToItsSetLater) {
    StringSet ids{"att-1"};
    IdLookup lookup(ids);
    for (const std::string& id : {std::string("att-2"), kDecomposed}) {
        ids.insert(id);
        // The lookup is told of each id right after the set takes it in. The second id goes in
        // decomposed and is found below in its composed form.
        lookup.added(id);
    }
    EXPECT_TRUE(lookup.contains("att-1"));
    EXPECT_TRUE(lookup.contains("att-2"));
    EXPECT_TRUE(lookup.contains(kComposed));
}

TEST(UniqueIds, KeepsTheFirstSpellingOnce) {
    UniqueIds ids;
    EXPECT_TRUE(ids.add(kDecomposed));
    EXPECT_TRUE(ids.add("b"));
    EXPECT_FALSE(ids.add(kComposed));
    EXPECT_FALSE(ids.add("b"));
    EXPECT_TRUE(ids.contains(kComposed));
    EXPECT_EQ(ids.size(), 2u);
    // The ids come out in the order they were added, and the refused composed spelling has not
    // replaced the first one.
    EXPECT_EQ(ids.take(), (std::vector<std::string>{kDecomposed, "b"}));
    EXPECT_TRUE(ids.empty());
    EXPECT_FALSE(ids.contains("b")) << "taking the ids starts afresh";
}

}  // namespace
