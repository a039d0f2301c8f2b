/*
 * Checks the reserved mention names: a name is trimmed, loses one leading "@" and is compared
 * whole without regard to case, so "aim" is free although "AI" is not.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalog/ReservedMentions.hpp"

namespace vevu {
namespace {

TEST(MentionCatalogReserved, TrimsOneAtAndIgnoresCase) {
    for (const char* name : {"Everyone", " @me ", "AI", "vevu", "@GitHub", "\nhere\t"}) {
        EXPECT_TRUE(ReservedMentions::contains(name)) << name;
    }
    for (const char* name : {"@", "", "aim", "@@me", "me too", "m\u00E9"}) {
        EXPECT_FALSE(ReservedMentions::contains(name)) << name;
    }
    EXPECT_EQ(ReservedMentions::names.size(), 24u);
    EXPECT_EQ(ReservedMentions::names.front(), "vevu");
    EXPECT_EQ(ReservedMentions::names.back(), "me");
}

}  // namespace
}  // namespace vevu
